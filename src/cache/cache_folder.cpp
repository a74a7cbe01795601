// The cache folder: the check it must pass before anything in it is used, and the names of the
// files the cache keeps there.
#include <string>

#include "cache/cache_file_names.h"
#include "record/cache_schema.h"
#include "cache/fs_cache.h"
#include "host/cclog.h"
#include "platform/platform.h"

namespace {

std::string narrowOf(const std::u16string& text) {
  std::string narrow;
  if (currentPlatform().toNarrow(text.c_str(), &narrow)) return narrow;
  for (char16_t unit : text) narrow += unit < 0x80 ? static_cast<char>(unit) : '?';
  return narrow;
}

// The files of table name whose indexes are on columns, in a compacted and a working copy.
template <size_t N>
void addTableFiles(const char16_t* name, const char16_t* const (&columns)[N],
                   std::vector<std::u16string>* out) {
  std::u16string table(name);
  for (const char16_t* copy : {u"", u"_cpt"}) {
    for (const char16_t* suffix : {u".dat", u".pxx", u"_idx.dat"}) out->push_back(table + copy + suffix);
    for (const char16_t* column : columns) out->push_back(table + u"_" + column + copy + u".idx");
  }
  out->push_back(table + u"_cpt.ready");
  out->push_back(table + u"_cpt.part");
}

}  // namespace

bool FS_CacheBase::cacheFolderUsable(const char* fn) {
  if (folderTrusted_) return true;
  if (!cacheDir_) return false;
  FsFolderCheck check = currentPlatform().checkPrivateFolder(cacheDir_);
  if (check.problem == FsFolderProblem::None) {
    folderTrusted_ = true;
    return true;
  }
  std::string line =
      folderRefusalLine(FS_CACHE_FOLDER_REFUSAL, narrowOf(cacheDir_), check.problem, narrowOf(check.where));
  logger_->traceMIN(__LINE__, __FILE__, fn, "%s::%s - %s", name_, fn, line.c_str());
  return false;
}

std::vector<std::u16string> cacheFileNames(const char16_t* directoriesTable, const char16_t* filesTable) {
  std::vector<std::u16string> names;
  if (!directoriesTable || !filesTable) return names;
  addTableFiles(directoriesTable, kDirectoryIndexColumns, &names);
  addTableFiles(filesTable, kFileIndexColumns, &names);
  names.push_back(std::u16string(directoriesTable) + u".counter");
  names.push_back(std::u16string(directoriesTable) + u".cuflag");
  names.push_back(std::u16string(directoriesTable) + u".report");
  names.push_back(u"ex_hash");
  names.push_back(u"pr_hash");
  return names;
}
