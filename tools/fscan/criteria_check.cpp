// Evaluating the criteria text over two sample files, with the provider's own parser; its
// diagnostics come through the host log.
#include "criteria_check.h"

#include <memory>

#include "fscommon/paths/file_filter.h"
#include "log_watch.h"

namespace {

// The filter's record, in its field order (FILENAME, SHORTFILENAME, SIZE, ATTR, PATHID, MD5,
// CRC32, Q32), as an empty file without a name, or as an ordinary one.
void fillSample(FieldList& record, bool ordinary) {
  record.fieldAt(0)->setText(ordinary ? u"Sample.txt" : u"");
  record.fieldAt(1)->setText(ordinary ? u"SAMPLE.TXT" : u"");
  record.fieldAt(2)->setInt64(ordinary ? 4321 : 0);
  record.fieldAt(3)->setInt32(ordinary ? 0x21B6 : 0);
  record.fieldAt(4)->setInt32(ordinary ? 7 : 0);
  record.fieldAt(5)->setText(ordinary ? u"0123456789abcdef0123456789abcdef" : u"");
  record.fieldAt(6)->setInt32(ordinary ? 0x1234567 : 0);
  record.fieldAt(7)->setInt32(ordinary ? 0x7654321 : 0);
}

// Whether the criteria evaluate (true or false) over the sample; malformed reports a text that
// failed for itself.
bool evaluatesOver(const std::u16string& criteria, bool caseSensitive, bool ordinary, bool* malformed) {
  std::unique_ptr<FileFilter> filter = makeFileFilter(criteria.c_str(), caseSensitive);
  if (!filter) return true;  // out of memory: leave the verdict to the provider
  fillSample(filter->record, ordinary);
  filter->evaluate();
  bool evaluated = !filter->evaluator->lastFailed();
  *malformed = filter->evaluator->malformed();
  return evaluated;
}

}  // namespace

bool criteriaParse(const std::u16string& criteria, bool caseSensitive, std::vector<std::string>* errors) {
  LogWatch watch(nullptr);
  bool malformed = false;
  if (evaluatesOver(criteria, caseSensitive, false, &malformed)) return true;
  if (!malformed && evaluatesOver(criteria, caseSensitive, true, &malformed)) return true;
  *errors = watch.facts().criteriaErrors;
  return false;
}
