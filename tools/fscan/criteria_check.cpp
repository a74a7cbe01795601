// Parsing the criteria text once, over a file record of the walk's shape, with the provider's
// own parser; its diagnostics come through the host log.
#include "criteria_check.h"

#include <memory>

#include "fscommon/paths/file_filter.h"
#include "log_watch.h"

bool criteriaParse(const std::u16string& criteria, bool caseSensitive, std::vector<std::string>* errors) {
  LogWatch watch(nullptr);
  std::unique_ptr<FileFilter> filter = makeFileFilter(criteria.c_str(), caseSensitive);
  if (!filter) return true;  // out of memory: leave the verdict to the provider
  filter->evaluate();
  if (!filter->evaluator->malformed()) return true;
  *errors = watch.facts().criteriaErrors;
  return false;
}
