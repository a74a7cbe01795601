// The remote-cache provider's shutdown and reset: discarding the cache files, and for an
// administrator the SYSTEM account's (or the global) cache directory too.
#include <string>
#include <vector>

#include "base/text_basic.h"
#include "cache/fs_cache.h"
#include "host/failure_messages.h"
#include "host/log_messages.h"
#include "host/trace.h"
#include "host/zytm.h"
#include "platform/platform.h"
#include "provider/directory_access.h"
#include "provider/directory_tree.h"
#include "provider/fs_remote_cache_provider.h"
#include "provider/named_files_removal.h"
#include "provider/provider_settings.h"
#include "provider/text_conversion.h"
#include "provider/user_cache_dir.h"
#include "record/text_block.h"
#include "sidefiles/cache_file_names.h"
#include "walk/scanned_dirs_log.h"

namespace {

// How long shutdown waits for the cache's lock and gives the fresh creation.
constexpr uint32_t SHUTDOWN_TIMEOUT_MS = 30000;

// The folder below a global cache's home where fscan keeps its checksum cache (a cache of the
// same tables; fscan's cache_home.cpp names it).
constexpr const char16_t* GLOBAL_CHECKSUM_CACHE_FOLDER = u"checksums";

}  // namespace

int FS_RemoteCacheProvider::shutdown(const FsConfig* config) {
  FS_TRACE(logger_, MidEntry, __FUNCTION__, "FS_RemoteCacheProvider::shutdown - enter...\n");
  bool globalCache = config != nullptr && providerGlobalCache(config);
  if (cache_ == nullptr) return FS_PROVIDER_SUCCESS;
  if (cache_->lock(SHUTDOWN_TIMEOUT_MS) != CACHE_SUCCESS) {
    FS_TRACE(logger_, MidExit, __FUNCTION__, "FS_RemoteCacheProvider::shutdown - could not lock cache %d!\n",
             1);
    return FS_PROVIDER_FAILURE;
  }
  // The lock stays held until destruction, once: a hold this provider already had is kept
  // instead of a second one, which nothing would ever give back.
  if (lockHeld_) cache_->unlock();
  lockHeld_ = true;
  if (cache_->create(SHUTDOWN_TIMEOUT_MS, FS_CACHE_CREATE) != CACHE_SUCCESS) {
    FS_TRACE(logger_, MAX, __FUNCTION__, FS_MSG_SHUTDOWN_CACHE_FAILED);
    return FS_PROVIDER_FAILURE;
  }
  cache_->close();
  int answer = cache_->removeCacheFiles() ? FS_PROVIDER_SUCCESS : FS_PROVIDER_FAILURE;
  if (isAdministrator()) {
    removeAdministratorCache(config, globalCache);
  } else {
    FS_TRACE(logger_, MAX, __FUNCTION__, "User is not Administrator\n");
  }
  return answer;
}

int FS_RemoteCacheProvider::reset(const FsConfig* config) {
  return shutdown(config);
}

void FS_RemoteCacheProvider::removeAdministratorCache(const FsConfig* config, bool globalCache) {
  char16_t* home = config != nullptr ? narrowToWide(providerHome(config).c_str()) : nullptr;
  if (home == nullptr || home[0] == 0) {
    FS_TRACE(logger_, MAX, __FUNCTION__, "No cache dir...\n");
    delete[] home;
    return;
  }
  char16_t* directory = nullptr;  // zytm_malloc
  if (globalCache) {
    FS_TRACE(logger_, MAX, __FUNCTION__, "::shutdown[provider_remote_cache] - Global cache mode enabled\n");
    directory = duplicateText(home);
  } else {
    directory = getUserCacheDir(home, u"SYSTEM", /*create=*/false);
    FS_TRACE(logger_, MAX, __FUNCTION__, "User is an Administrator  - checking also cache of SYSTEM user\n");
  }
  delete[] home;
  if (directory == nullptr) {
    FS_TRACE(logger_, MAX, __FUNCTION__, "No such directory\n");
    return;
  }
  char* narrow = wideToNarrow(directory);
  if (narrow == nullptr) {
    zytm_free(directory);
    FS_TRACE(logger_, MAX, __FUNCTION__, "No such directory\n");
    return;
  }
  if (globalCache) {
    removeGlobalCacheFiles(directory);
  } else {
    removeDirectoryTree(narrow);  // never leaves the tree, nor follows __SYSTEM if it is a link
  }
  zytm_free(directory);
  FS_TRACE(logger_, MAX, __FUNCTION__, "Removing directory [%s]\n", narrow);
  delete[] narrow;
}

// The global cache lives in the home folder itself, beside whatever else is kept there: only
// the cache's own files go (and fscan's checksum cache in its folder below), then the folders
// that are left empty. A folder that fails the check is left untouched, with its refusal logged.
void FS_RemoteCacheProvider::removeGlobalCacheFiles(const char16_t* home) {
  std::vector<std::u16string> names = cacheFileNames(DIRECTORIES_TABLE, FILES_TABLE);
  std::string logName = SCANNED_DIRS_LOG_NAME;
  names.push_back(std::u16string(logName.begin(), logName.end()));
  std::u16string below(home);
  if (below.empty() || below.back() != u'\\') below += u'\\';
  std::u16string checksums = below + GLOBAL_CHECKSUM_CACHE_FOLDER;
  for (const std::u16string& folder : {checksums, std::u16string(home)}) {
    FsFolderCheck check;
    removeNamedFilesAndFolder(folder.c_str(), names, &check);
    if (check.problem == FsFolderProblem::None || check.problem == FsFolderProblem::Missing) continue;
    std::string text, where;
    currentPlatform().toNarrow(folder.c_str(), &text);
    currentPlatform().toNarrow(check.where.c_str(), &where);
    FS_TRACE(logger_, MIN, __FUNCTION__, FS_MSG_SHUTDOWN_FOLDER_REFUSED,
             folderRefusalLine(FS_CACHE_FOLDER_REFUSAL, text, check.problem, where).c_str());
  }
}
