// Construction of the direct walk's file filter.
#include "criteria/file_filter.h"

#include <new>

#include "record/cache_schema.h"

namespace {

// The files table's columns in the order of the filter's record (its size before its mode word):
// named and typed as the table's, so that one criteria text serves both.
constexpr FileColumn FILTER_COLUMNS[] = {FILE_FILENAME, FILE_SHORTFILENAME, FILE_SIZE,  FILE_ATTR,
                                         FILE_PATHID,   FILE_MD5,           FILE_CRC32, FILE_Q32};

}  // namespace

std::unique_ptr<FileFilter> makeFileFilter(const char16_t* criteria, bool caseSensitive) {
  std::unique_ptr<FileFilter> filter(new (std::nothrow) FileFilter());
  if (!filter) return nullptr;
  for (FileColumn column : FILTER_COLUMNS) {
    if (!filter->record.addField(FILE_COLUMNS[column].name, FILE_COLUMNS[column].type)) return nullptr;
  }
  filter->evaluator.reset(new (std::nothrow) CriteriaEvaluator(criteria));
  if (!filter->evaluator) return nullptr;
  filter->evaluator->setRecordFields(&filter->record);
  filter->caseSensitive = caseSensitive;
  return filter;
}
