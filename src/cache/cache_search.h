// How the cache object finds rows of its tables: the ten variables and the five compiled
// criteria its tables are searched with, the index key of a lookup, and the mark of a search that
// met a record it could not read (a damaged table: the query then fails and the cache is
// discarded instead of answering from what is left).
#pragma once

#include <cstdint>
#include <memory>

#include "base/name_rule.h"
#include "cache/cache_log.h"
#include "criteria/criteria_evaluator.h"
#include "criteria/criteria_value.h"
#include "record/field_list.h"

class FS_RecordSet;

class CacheSearch {
 public:
  // Makes the variables ("id", "pathid", "parentid", "pathname", "shortpathname", "filename",
  // "shortfilename", "md5", "crc32", "q32") and compiles the criteria, binding them to the
  // variables; null, with the construction's traceMAX message, when a step fails.
  static std::unique_ptr<CacheSearch> make(const CacheLog& log);

  // Selects on set the rows whose column equals value: the variable the criteria compare with
  // and the index key are set to value. Answers the variable (a nested selection may change it).
  Field* selectByNumber(FS_RecordSet* set, CriteriaEvaluator* criteria, const char16_t* variable,
                        const char16_t* column, uint32_t value);
  // Selects the directory row of id and loads it; false when there is none.
  bool selectById(FS_RecordSet* set, uint32_t id);
  // Selects on set the directory rows named component: by PATHNAME through its index, or, when
  // component holds '~' (an 8.3 name), by SHORTPATHNAME or PATHNAME. Answers whether a first row
  // was loaded.
  // The rows are candidates: the caller tests each one's name under the volume's rule.
  bool selectByName(FS_RecordSet* set, const char16_t* component, NameRule names);

  // Remembers a walk of set that stopped at a record it could not read.
  void noteRead(const FS_RecordSet* set);
  // Remembers rows that contradict each other (a directory that is its own ancestor).
  void noteDamage() { tableDamaged_ = true; }
  bool damaged() const { return tableDamaged_; }
  void clearDamage() { tableDamaged_ = false; }

  CriteriaEvaluator* byPathId() const { return byPathId_.get(); }
  CriteriaEvaluator* byParentId() const { return byParentId_.get(); }

 private:
  CacheSearch() = default;

  std::unique_ptr<FieldList> variables_;
  std::unique_ptr<CriteriaEvaluator> byPathId_, byParentId_, byId_, byAnyPathName_, byPathName_;
  CriteriaValue indexKey_;
  bool tableDamaged_ = false;
};
