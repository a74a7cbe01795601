// The messages by which the plug-in's log says that something failed: a host that must tell its
// user why the provider could not answer (answer 1) or could not discard a cache gives the last of
// them that the provider wrote. A host recognises each by its format, compared as text.
//
// Each format is named once here (the two that other hosts read as well in log_messages.h); the
// plug-in writes each failure with its constant, and FS_FAILURE_MESSAGES, the list a host reads,
// is built from the same constants, so that a message cannot change on one side only.
// tests/fscan checks that the provider library holds every listed message word for word, which it
// does only when the plug-in writes it: the constants and the list are inline variables, which a
// compiler emits only where they are used, unoptimised builds included (a namespace-scope constant
// of internal linkage would put every message into every file that includes this header). The
// criteria parser's diagnostics (FS_MSG_SYNTAX_*_PREFIX) are no failures of the provider: a host
// shows them as what they are.
#pragma once

#include "host/log_messages.h"

// --- The provider's entry and its cache folder (traceMAX) -----------------------------------
inline constexpr const char* FS_MSG_CONFIG_UNREADABLE =
    "::createProvider[provider_remote_cache] - can't open config file\n";
inline constexpr const char* FS_MSG_USER_NAME_FAILED = "::common - GetUserNameW(...) failed!\n";
inline constexpr const char* FS_MSG_CACHE_DIRECTORY_FAILED =
    "::common - CreateDirectory(...) failed [rc = %d]!\n";

// --- The provider's query and shutdown: the cache's lock and creation (traceMAX; the query's
// closing failure is FS_MSG_CREATE_CACHE_FAILED) ----------------------------------------------
inline constexpr const char* FS_MSG_CACHE_LOCK_FAILED =
    "FS_RemoteCacheProvider::create - cache lock failed!\n";
inline constexpr const char* FS_MSG_SHUTDOWN_CACHE_FAILED =
    "FS_RemoteCacheProvider::shutdown - cache creation failed!\n";
inline constexpr const char* FS_MSG_COMPACT_FAILED =
    "FS_RemoteCacheProvider::~FS_RemoteCacheProvider - cache db compact action failed!\n";

// --- The cache's lock (the named mutex) and the opening of its tables (traceMAX; "%s::%s" the
// cache object's name and the operation's) --------------------------------------------------
inline constexpr const char* FS_MSG_MUTEX_TIMED_WAIT_FAILED =
    "Win32Mutex::wait(timeout = %d) - mutex failed with error code %d\n";
inline constexpr const char* FS_MSG_MUTEX_WAIT_FAILED =
    "Win32Mutex::wait() - mutex failed with error code %d\n";
inline constexpr const char* FS_MSG_ACCESS_MUTEX_FAILED = "%s::%s - accessMutex FAILED!";
inline constexpr const char* FS_MSG_CACHE_PATH_FAILED =
    "%s::%s - cachePathName name is NULL, pathHelper.realPath() failed!";
inline constexpr const char* FS_MSG_CACHE_CORRUPTED =
    "%s::%s() - cache corrupted or directoriesIndex invalid";
inline constexpr const char* FS_MSG_FILES_TABLE_FAILED = "%s::%s - open tbFiles failed!";
inline constexpr const char* FS_MSG_DIRECTORIES_TABLE_FAILED = "%s::%s - open tbDirectories failed!";

// --- The query: the cache's validity, its build, search, extraction and removal of trees
// (traceMAX, the scanned-directories log traceMIN; "%s::%s" as above; FS_MSG_ROOT_ACCESS_FAILED
// closes a root whose build failed) -------------------------------------------------------------
inline constexpr const char* FS_MSG_PROVIDER_DIFFERS =
    "%s::%s - (cacheValid check1) previous provider differs, therefore cache is invalid.";
inline constexpr const char* FS_MSG_PROVIDER_UNKNOWN =
    "%s::%s - (cacheValid check1) unable to determine previous provider, therefore cache is invalid.";
inline constexpr const char* FS_MSG_PROVIDER_NOT_RECORDED =
    "%s::%s - (cacheValid check1) failed to update previous cache MD5 for future scans!";
inline constexpr const char* FS_MSG_SCANNED_LOG_FAILED =
    "%s::%s - Failed to open file to store scanned directories list, errno=%d";
// A directory's listing could not be opened, met a sharing violation on its first or a later
// entry (with the attempt), or broke off part-way.
inline constexpr const char* FS_MSG_LISTING_NOT_OPENED =
    "%s::%s - (FindFirstFile) invalid file handle. Error %u opening '%S' path";
inline constexpr const char* FS_MSG_LISTING_OPEN_SHARED =
    "%s::%s - (FindFirstFile) get ERROR_SHARING_VIOLATION: %d attempt on '%S'. sleeping...";
inline constexpr const char* FS_MSG_LISTING_NEXT_SHARED =
    "%s::%s - (FindNextFile) get ERROR_SHARING_VIOLATION: %d attempt on '%S'. sleeping...";
inline constexpr const char* FS_MSG_LISTING_BROKEN = "%s::%s - (FindNextFile) error %u opening '%S' path";
inline constexpr const char* FS_MSG_DEFAULT_VARIABLES_FAILED = "%s::%s - defaultVariables error!";
inline constexpr const char* FS_MSG_EVALUATOR_FAILED = "%s::%s - criteriaEvaluator creation error!";
inline constexpr const char* FS_MSG_PATH_BY_ID_FAILED =
    "%s::%s - findPathById() failed! extract interrupted!";
inline constexpr const char* FS_MSG_CLOSE_RECORD_SET_FAILED = "%s::%s - closeRecordSet failed!";

// --- The drive list, the file-system redirection and the direct walk (traceMAX) --------------
inline constexpr const char* FS_MSG_VOLUME_INFORMATION_FAILED =
    "DriveHelper::buildDriveList - GetVolumeInformation(...) failed!\n";
inline constexpr const char* FS_MSG_WOW64_QUERY_FAILED =
    "::isWow64Process - fnIsWow64Process() returns with error [%d]\n";
inline constexpr const char* FS_MSG_WOW64_REDIRECTION_FAILED =
    "::wow64DisableWow64FsRedirection - fnWow64DisableWow64FsRedirection() returns with error [%d]\n";
inline constexpr const char* FS_MSG_VALID_PATH_NOT_OPENED =
    "fs_isValidPath - invalid file handle. Error %u opening '%S' path\n";
inline constexpr const char* FS_MSG_DIRECT_NOT_OPENED =
    "::fs_scan - invalid file handle. Error %u opening '%S' path\n";
inline constexpr const char* FS_MSG_DIRECT_BROKEN = "::fs_scan - FindNextFile error. Error is %u\n";
inline constexpr const char* FS_MSG_FAT_STAT_FAILED =
    "FsFileInfo::updateInfo - [FAT] stat(...) on '%S' path failed!\n";
inline constexpr const char* FS_MSG_NTFS_NOT_OPENED =
    "FsFileInfo::updateInfo - [NTFS] invalid file handle. Error %u opening '%S' path\n";

// Every failure message, in the groups above.
inline constexpr const char* const FS_FAILURE_MESSAGES[] = {
    // The provider's entry and its cache folder.
    FS_MSG_CONFIG_UNREADABLE,
    FS_MSG_USER_NAME_FAILED,
    FS_MSG_CACHE_DIRECTORY_FAILED,
    // The provider's query and shutdown: the cache's lock and creation.
    FS_MSG_CACHE_LOCK_FAILED,
    FS_MSG_CREATE_CACHE_FAILED,
    FS_MSG_SHUTDOWN_CACHE_FAILED,
    FS_MSG_COMPACT_FAILED,
    // The cache's lock (the named mutex) and the opening of its tables.
    FS_MSG_MUTEX_TIMED_WAIT_FAILED,
    FS_MSG_MUTEX_WAIT_FAILED,
    FS_MSG_ACCESS_MUTEX_FAILED,
    FS_MSG_CACHE_PATH_FAILED,
    FS_MSG_CACHE_CORRUPTED,
    FS_MSG_FILES_TABLE_FAILED,
    FS_MSG_DIRECTORIES_TABLE_FAILED,
    // The query: the cache's validity, its build, search, extraction and removal of trees.
    FS_MSG_PROVIDER_DIFFERS,
    FS_MSG_PROVIDER_UNKNOWN,
    FS_MSG_PROVIDER_NOT_RECORDED,
    FS_MSG_SCANNED_LOG_FAILED,
    FS_MSG_ROOT_ACCESS_FAILED,
    FS_MSG_LISTING_NOT_OPENED,
    FS_MSG_LISTING_OPEN_SHARED,
    FS_MSG_LISTING_NEXT_SHARED,
    FS_MSG_LISTING_BROKEN,
    FS_MSG_DEFAULT_VARIABLES_FAILED,
    FS_MSG_EVALUATOR_FAILED,
    FS_MSG_PATH_BY_ID_FAILED,
    FS_MSG_CLOSE_RECORD_SET_FAILED,
    // The drive list, the file-system redirection and the direct walk.
    FS_MSG_VOLUME_INFORMATION_FAILED,
    FS_MSG_WOW64_QUERY_FAILED,
    FS_MSG_WOW64_REDIRECTION_FAILED,
    FS_MSG_VALID_PATH_NOT_OPENED,
    FS_MSG_DIRECT_NOT_OPENED,
    FS_MSG_DIRECT_BROKEN,
    FS_MSG_FAT_STAT_FAILED,
    FS_MSG_NTFS_NOT_OPENED,
};
