// The messages by which the plug-in's log says that something failed: a host that must tell its
// user why the provider could not answer (answer 1) or could not discard a cache gives the last of
// them that the provider wrote. A host recognises each by its format, compared as text.
//
// They are the plug-in's own wording, written where each failure happens (the formats of
// log_messages.h for the two that other hosts read as well); tests/fscan checks that the
// provider library holds every one of them word for word, so that a message cannot change on one
// side only. The criteria parser's diagnostics (FS_MSG_SYNTAX_*_PREFIX) are no failures of the
// provider: a host shows them as what they are.
#pragma once

#include "host/log_messages.h"

constexpr const char* const FS_FAILURE_MESSAGES[] = {
    // The provider's entry and its cache folder.
    "::createProvider[provider_remote_cache] - can't open config file\n",
    "::common - GetUserNameW(...) failed!\n",
    "::common - CreateDirectory(...) failed [rc = %d]!\n",
    // The provider's query and shutdown: the cache's lock and creation.
    "FS_RemoteCacheProvider::create - cache lock failed!\n",
    FS_MSG_CREATE_CACHE_FAILED,
    "FS_RemoteCacheProvider::shutdown - cache creation failed!\n",
    "FS_RemoteCacheProvider::~FS_RemoteCacheProvider - cache db compact action failed!\n",
    // The cache's lock (the named mutex) and the opening of its tables.
    "Win32Mutex::wait(timeout = %d) - mutex failed with error code %d\n",
    "Win32Mutex::wait() - mutex failed with error code %d\n",
    "%s::%s - accessMutex FAILED!",
    "%s::%s - cachePathName name is NULL, pathHelper.realPath() failed!",
    "%s::%s() - cache corrupted or directoriesIndex invalid",
    "%s::%s - open tbFiles failed!",
    "%s::%s - open tbDirectories failed!",
    // The query: the cache's validity, its build, search, extraction and removal of trees.
    "%s::%s - (cacheValid check1) previous provider differs, therefore cache is invalid.",
    "%s::%s - (cacheValid check1) unable to determine previous provider, therefore cache is invalid.",
    "%s::%s - (cacheValid check1) failed to update previous cache MD5 for future scans!",
    "%s::%s - Failed to open file to store scanned directories list, errno=%d",
    FS_MSG_ROOT_ACCESS_FAILED,
    "%s::%s - (FindFirstFile) invalid file handle. Error %u opening '%S' path",
    "%s::%s - (FindFirstFile) get ERROR_SHARING_VIOLATION: %d attempt on '%S'. sleeping...",
    "%s::%s - (FindNextFile) get ERROR_SHARING_VIOLATION: %d attempt on '%S'. sleeping...",
    "%s::%s - (FindNextFile) error %u opening '%S' path",
    "%s::%s - defaultVariables error!",
    "%s::%s - criteriaEvaluator creation error!",
    "%s::%s - findPathById() failed! extract interrupted!",
    "%s::%s - closeRecordSet failed!",
    // The drive list, the file-system redirection and the direct walk.
    "DriveHelper::buildDriveList - GetVolumeInformation(...) failed!\n",
    "::isWow64Process - fnIsWow64Process() returns with error [%d]\n",
    "::wow64DisableWow64FsRedirection - fnWow64DisableWow64FsRedirection() returns with error [%d]\n",
    "fs_isValidPath - invalid file handle. Error %u opening '%S' path\n",
    "::fs_scan - invalid file handle. Error %u opening '%S' path\n",
    "::fs_scan - FindNextFile error. Error is %u\n",
    "FsFileInfo::updateInfo - [FAT] stat(...) on '%S' path failed!\n",
    "FsFileInfo::updateInfo - [NTFS] invalid file handle. Error %u opening '%S' path\n",
};
