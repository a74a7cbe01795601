// Indexed and full walks with the same criteria, and locale switching for the tests that compare
// them.
#include "walk_compare.h"

#include <clocale>

#include "criteria/criteria_evaluator.h"
#include "store/fs_record_set.h"
#include "store/fs_table.h"

// Runs the same criteria over a table in two ways, so that tests can compare the ids that come
// out. One walk hands the evaluator to the record set, which may choose an index; the other sets
// no criteria and evaluates each record it reads. The locale is process-wide state: a probe or a
// finished LocaleScope leaves it at C, not at what was set before.
const char* wideLocaleName() {
  static const char* const candidates[] = {"C.UTF-8", "English_United States.1252"};
  for (const char* name : candidates) {
    bool exists = std::setlocale(LC_ALL, name) != nullptr;
    std::setlocale(LC_ALL, "C");
    if (exists) return name;
  }
  return nullptr;
}

LocaleScope::LocaleScope(const std::string& name) {
  const char* actual = name == "wide" ? wideLocaleName() : name.c_str();
  // The null test comes first because setlocale with a null name only queries the locale and would
  // succeed.
  active_ = actual != nullptr && std::setlocale(LC_ALL, actual) != nullptr;
}

LocaleScope::~LocaleScope() {
  std::setlocale(LC_ALL, "C");
}

std::vector<uint32_t> indexedWalk(FS_Table& table, const std::u16string& criteria, bool caseSensitive,
                                  bool* usedIndex) {
  CriteriaEvaluator evaluator(criteria.c_str());
  FS_RecordSet* set = nullptr;
  table.openRecordSet(&set);
  std::vector<uint32_t> ids;
  if (!set) return ids;
  // Criteria go in before index() is asked, since the index is chosen from them.
  set->setCriteria(&evaluator, caseSensitive);
  *usedIndex = set->index() != nullptr;
  for (bool more = set->moveFirst(); more && ids.size() < 1000000; more = set->moveNext())
    ids.push_back(set->currentId());
  table.closeRecordSet(&set);
  return ids;
}

std::vector<uint32_t> fullWalk(FS_Table& table, const std::u16string& criteria, bool caseSensitive) {
  CriteriaEvaluator evaluator(criteria.c_str());
  FS_RecordSet* set = nullptr;
  table.openRecordSet(&set);
  std::vector<uint32_t> ids;
  if (!set) return ids;
  for (bool more = set->moveFirst(); more; more = set->moveNext())
    if (evaluator.evaluate(set->fields(), nullptr, caseSensitive) > 0) ids.push_back(set->currentId());
  table.closeRecordSet(&set);
  return ids;
}
