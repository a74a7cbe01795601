// Construction of the direct walk's file filter.
#include "paths/file_filter.h"

#include <new>

namespace {

struct FilterField {
  const char16_t* name;
  FieldType type;
};

// Named and typed like the columns of the files table, so that one criteria text serves both.
const FilterField kFilterFields[] = {
    {u"FILENAME", FIELD_TEXT}, {u"SHORTFILENAME", FIELD_TEXT}, {u"SIZE", FIELD_INT64},
    {u"ATTR", FIELD_INT32},    {u"PATHID", FIELD_INT32},       {u"MD5", FIELD_TEXT},
    {u"CRC32", FIELD_INT32},   {u"Q32", FIELD_INT32},
};

}  // namespace

std::unique_ptr<FileFilter> makeFileFilter(const char16_t* criteria, bool caseSensitive) {
  std::unique_ptr<FileFilter> filter(new (std::nothrow) FileFilter());
  if (!filter) return nullptr;
  for (const FilterField& field : kFilterFields) {
    if (!filter->record.addField(field.name, field.type)) return nullptr;
  }
  filter->evaluator.reset(new (std::nothrow) CriteriaEvaluator(criteria));
  if (!filter->evaluator) return nullptr;
  filter->evaluator->setRecordFields(&filter->record);
  filter->caseSensitive = caseSensitive;
  return filter;
}
