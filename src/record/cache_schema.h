// The columns of the cache's two tables, in stored order: the directories table (fsc_dir) and
// the files table (fsc_fil). Every table file of a cache is laid out by these lists, so code that
// creates or reads such tables takes its schema from here.
#pragma once

#include <cstddef>
#include <cstdint>

#include "record/field_list.h"

struct CacheColumn {
  const char16_t* name;
  FieldType type;
};

// Positions of the columns in DIRECTORY_COLUMNS and FILE_COLUMNS. The cache opens only tables
// whose schemas are these lists, so a record buffer's field at a position is that column.
enum DirectoryColumn : uint32_t { DIR_ID, DIR_PATHNAME, DIR_SHORTPATHNAME, DIR_PARENTID, DIR_CREATIONTIME };
enum FileColumn : uint32_t {
  FILE_FILENAME,
  FILE_SHORTFILENAME,
  FILE_ATTR,
  FILE_SIZE,
  FILE_PATHID,
  FILE_MD5,
  FILE_CRC32,
  FILE_Q32
};

constexpr CacheColumn DIRECTORY_COLUMNS[] = {
    {u"ID", FIELD_INT32},       {u"PATHNAME", FIELD_TEXT},      {u"SHORTPATHNAME", FIELD_TEXT},
    {u"PARENTID", FIELD_INT32}, {u"CREATIONTIME", FIELD_INT32},
};

constexpr CacheColumn FILE_COLUMNS[] = {
    {u"FILENAME", FIELD_TEXT}, {u"SHORTFILENAME", FIELD_TEXT}, {u"ATTR", FIELD_INT32},
    {u"SIZE", FIELD_INT64},    {u"PATHID", FIELD_INT32},       {u"MD5", FIELD_TEXT},
    {u"CRC32", FIELD_INT32},   {u"Q32", FIELD_INT32},
};

// The indexed columns of each table, in the order their indexes are made (index name = table
// name + "_" + column).
constexpr const char16_t* DIRECTORY_INDEX_COLUMNS[] = {u"PATHNAME", u"SHORTPATHNAME", u"ID", u"PARENTID"};
constexpr const char16_t* FILE_INDEX_COLUMNS[] = {u"FILENAME", u"SHORTFILENAME", u"PATHID"};

// Appends the columns to a schema; false as soon as one is refused.
template <size_t N>
bool addCacheColumns(FieldList& schema, const CacheColumn (&columns)[N]) {
  for (const CacheColumn& column : columns) {
    if (!schema.addField(column.name, column.type)) return false;
  }
  return true;
}
