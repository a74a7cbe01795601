// The names of the files a cache keeps in its folder.
#include "sidefiles/cache_file_names.h"

#include <string>

#include "record/cache_schema.h"
#include "sidefiles/side_files.h"

namespace {

// The working files of table name whose indexes are on columns.
template <size_t N>
void addWorkingFiles(const char16_t* name, const char16_t* const (&columns)[N],
                     std::vector<std::u16string>* out) {
  std::u16string table(name);
  // The push order is part of the result: verifyIntegrityRecord encodes the names in the order
  // given and compares the bytes, so reordering these makes records already stored come out as
  // Mismatch.
  for (const char16_t* suffix : {u".dat", u".pxx", u"_idx.dat"}) out->push_back(table + suffix);
  for (const char16_t* column : columns) out->push_back(table + u"_" + column + u".idx");
}

// The files of table name whose indexes are on columns, in a compacted and a working copy.
template <size_t N>
void addTableFiles(const char16_t* name, const char16_t* const (&columns)[N],
                   std::vector<std::u16string>* out) {
  std::u16string table(name);
  // The empty suffix gives the working copy. The copy mark follows the table name in the three
  // table files but the column in index files: table T with column C gives T_cpt.dat and
  // T_C_cpt.idx.
  for (const char16_t* copy : {u"", u"_cpt"}) {
    for (const char16_t* suffix : {u".dat", u".pxx", u"_idx.dat"}) out->push_back(table + copy + suffix);
    for (const char16_t* column : columns) out->push_back(table + u"_" + column + copy + u".idx");
  }
  out->push_back(table + u"_cpt.ready");
  out->push_back(table + u"_cpt.part");
}

}  // namespace

std::u16string cacheMutexName(const std::u16string& cacheDir) {
  std::u16string name = cacheDir + u"_c_mutex";
  // Runs over the whole name, appended suffix included, which holds neither character and so stays
  // as it is.
  for (char16_t& unit : name) {
    if (unit == u'\\' || unit == u':') unit = u'_';
  }
  return name;
}

std::vector<std::u16string> cacheFileNames(const char16_t* directoriesTable, const char16_t* filesTable) {
  std::vector<std::u16string> names;
  // Checked before any string is built, since constructing a u16string from null is undefined; one
  // null name empties the whole list.
  if (!directoriesTable || !filesTable) return names;
  addTableFiles(directoriesTable, DIRECTORY_INDEX_COLUMNS, &names);
  addTableFiles(filesTable, FILE_INDEX_COLUMNS, &names);
  std::u16string directories(directoriesTable);
  names.push_back(directories + u".counter");
  names.push_back(directories + u".cuflag");
  // The last two names carry no table name, so they are the same whatever tables are passed.
  for (const std::u16string& side : {directories + INTEGRITY_RECORD_SUFFIX, directories + u".report",
                                     std::u16string(u"ex_hash"), std::u16string(u"pr_hash")}) {
    names.push_back(side);
    names.push_back(side + SIDE_FILE_TEMPORARY_SUFFIX);
  }
  return names;
}

std::vector<std::u16string> tableFileNames(const char16_t* directoriesTable, const char16_t* filesTable) {
  std::vector<std::u16string> names;
  if (!directoriesTable || !filesTable) return names;
  // Directories before files, an order the integrity record's bytes depend on.
  addWorkingFiles(directoriesTable, DIRECTORY_INDEX_COLUMNS, &names);
  addWorkingFiles(filesTable, FILE_INDEX_COLUMNS, &names);
  return names;
}
