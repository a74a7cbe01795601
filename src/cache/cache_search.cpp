// The variables, criteria and index key the cache's tables are searched with.
#include "cache/cache_search.h"

#include "base/text_utils.h"
#include "cache/cache_row.h"
#include "host/failure_messages.h"
#include "host/trace.h"
#include "store/fs_record_set.h"

namespace {

// The ten default variables, in order, and the five criteria the tables are searched with.
struct CriteriaVariable {
  const char16_t* name;
  FieldType type;
};
constexpr CriteriaVariable VARIABLES[] = {
    {u"id", FIELD_INT32},           {u"pathid", FIELD_INT32},       {u"parentid", FIELD_INT32},
    {u"pathname", FIELD_TEXT},      {u"shortpathname", FIELD_TEXT}, {u"filename", FIELD_TEXT},
    {u"shortfilename", FIELD_TEXT}, {u"md5", FIELD_TEXT},           {u"crc32", FIELD_INT32},
    {u"q32", FIELD_INT32},
};
// These include the five variables that the criteria texts compare with; md5, crc32 and q32 appear
// in no criterion and are not checked.
constexpr const char16_t* REQUIRED_VARIABLES[] = {
    u"id", u"pathid", u"parentid", u"pathname", u"shortpathname", u"filename", u"shortfilename"};

// A '~' anywhere counts, so a long name such as "a~b" also passes; selectByName still finds it,
// because that route compares PATHNAME as well.
bool isShortName(const char16_t* component) {
  return findSubstring(component, u"~") != nullptr;
}

}  // namespace

// The results of addField are not looked at; a variable that could not be added shows up when the
// required names are looked up.
std::unique_ptr<CacheSearch> CacheSearch::make(const CacheLog& log) {
  static const char* const FN = "FS_CacheBase";
  std::unique_ptr<CacheSearch> search(new CacheSearch());
  search->variables_.reset(new FieldList());
  FieldList& variables = *search->variables_;
  for (const CriteriaVariable& variable : VARIABLES) variables.addField(variable.name, variable.type);
  for (const char16_t* required : REQUIRED_VARIABLES) {
    if (!variables.findField(required)) {
      FS_TRACE(log.logger, MAX, FN, FS_MSG_DEFAULT_VARIABLES_FAILED, log.name, FN);
      return nullptr;
    }
  }
  // Runs parallel to texts: entry i is compiled from text i, so index 2 gives byId_ the text
  // "[ID]==id". Reordering one array alone would make lookups compare the wrong column.
  std::unique_ptr<CriteriaEvaluator>* evaluators[] = {&search->byPathId_, &search->byParentId_,
                                                      &search->byId_, &search->byAnyPathName_,
                                                      &search->byPathName_};
  const char16_t* const texts[] = {u"[PATHID]==pathid", u"[PARENTID]==parentid", u"[ID]==id",
                                   u"[SHORTPATHNAME]==shortpathname || [PATHNAME]==pathname",
                                   u"[PATHNAME]==pathname"};
  for (size_t i = 0; i < 5; ++i) {
    evaluators[i]->reset(new CriteriaEvaluator(texts[i]));
    if (!(*evaluators[i])->valid()) {
      FS_TRACE(log.logger, MAX, FN, FS_MSG_EVALUATOR_FAILED, log.name, FN);
      return nullptr;
    }
  }
  // All five share the one list, so setting a variable reaches each criterion that names it. The
  // list is declared before the evaluators in the class and is therefore destroyed after them.
  for (auto* evaluator : evaluators) (*evaluator)->setVariables(&variables);
  return search;
}

Field* CacheSearch::selectByNumber(FS_RecordSet* set, CriteriaEvaluator* criteria, const char16_t* variable,
                                   const char16_t* column, uint32_t value) {
  Field* field = variables_->findField(variable);
  // The variable takes the signed 32-bit form and the index key the unsigned value: 4294967295 is
  // compared as -1 but looked up as 4294967295.
  field->setInt32(int32_t(value));
  indexKey_.reset();
  indexKey_.setNumber(int64_t(value));
  indexKey_.setName(column);
  criteria->setIndexKey(indexKey_);
  set->setCriteria(criteria, true);
  return field;
}

bool CacheSearch::selectById(FS_RecordSet* set, uint32_t id) {
  selectByNumber(set, byId_.get(), u"id", u"ID", id);
  bool found = set->moveFirst();
  // A failed moveFirst can mean no such row or an unreadable record; noteRead marks damage only
  // for the second.
  if (!found) noteRead(set);
  return found;
}

bool CacheSearch::selectByName(FS_RecordSet* set, const char16_t* component, NameRule names) {
  CriteriaEvaluator* candidates;
  // The short-name criterion joins two columns with "or", so it is given no index key, while the
  // plain one is narrowed through PATHNAME.
  if (isShortName(component)) {
    variables_->findField(u"shortpathname")->setText(component);
    variables_->findField(u"pathname")->setText(component);
    candidates = byAnyPathName_.get();
  } else {
    variables_->findField(u"pathname")->setText(component);
    indexKey_.reset();
    indexKey_.type = CriteriaValue::STRING;
    indexKey_.setText(component);
    indexKey_.setName(u"PATHNAME");
    byPathName_->setIndexKey(indexKey_);
    candidates = byPathName_.get();
  }
  // Without case the criteria compare by the system's fold, which is the fold of a volume that
  // folds; the caller's test of each row's name decides.
  set->setCriteria(candidates, !names.folds());
  return set->moveFirst();
}

// The mark stays set through later good reads until clearDamage, which runQuery calls before each
// query.
void CacheSearch::noteRead(const FS_RecordSet* set) {
  if (set->readFailed()) tableDamaged_ = true;
}
