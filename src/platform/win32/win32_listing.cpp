// Directory listings through FindFirstFileExW / FindNextFileW / FindClose. The listing asks
// for large fetches (fewer calls into the kernel per directory) and the standard information
// level, which keeps the short names.
#include <windows.h>

#include <cstring>

#include "platform/system_platform.h"
#include "platform/win32/win32_text.h"

struct FsFindHandle {
  HANDLE find;
};

namespace {

#ifndef FIND_FIRST_EX_LARGE_FETCH
#define FIND_FIRST_EX_LARGE_FETCH 2
#endif

// A system older than the large-fetch flag refuses it as an invalid parameter: the listing is
// then opened without it.
HANDLE openListing(const wchar_t* pattern, WIN32_FIND_DATAW* found) {
  HANDLE find = FindFirstFileExW(pattern, FindExInfoStandard, found, FindExSearchNameMatch, nullptr,
                                 FIND_FIRST_EX_LARGE_FETCH);
  if (find == INVALID_HANDLE_VALUE && GetLastError() == ERROR_INVALID_PARAMETER)
    find = FindFirstFileExW(pattern, FindExInfoStandard, found, FindExSearchNameMatch, nullptr, 0);
  return find;
}

uint64_t joined(DWORD high, DWORD low) {
  return (static_cast<uint64_t>(high) << 32) | low;
}

void copyFindData(const WIN32_FIND_DATAW& from, FsFindData* to) {
  to->attributes = from.dwFileAttributes;
  to->creationTime = joined(from.ftCreationTime.dwHighDateTime, from.ftCreationTime.dwLowDateTime);
  to->lastAccessTime = joined(from.ftLastAccessTime.dwHighDateTime, from.ftLastAccessTime.dwLowDateTime);
  to->lastWriteTime = joined(from.ftLastWriteTime.dwHighDateTime, from.ftLastWriteTime.dwLowDateTime);
  to->size = joined(from.nFileSizeHigh, from.nFileSizeLow);
  static_assert(sizeof(from.cFileName) == sizeof(to->name), "long names have the same capacity");
  static_assert(sizeof(from.cAlternateFileName) == sizeof(to->shortName), "short names too");
  std::memcpy(to->name, from.cFileName, sizeof(to->name));
  std::memcpy(to->shortName, from.cAlternateFileName, sizeof(to->shortName));
  to->name[FS_MAX_PATH - 1] = 0;
  to->shortName[13] = 0;
}

// Sorts the last error into the kinds the walks act on.
FsFindResult lastErrorResult() {
  FsFindResult result;
  DWORD error = GetLastError();
  result.code = error;
  if (error == ERROR_SHARING_VIOLATION) {
    result.status = FsFindStatus::SharingViolation;
  } else if (error == ERROR_NO_MORE_FILES || error == ERROR_FILE_NOT_FOUND) {
    result.status = FsFindStatus::NoMoreFiles;
  } else {
    // ERROR_PATH_NOT_FOUND is not taken for NotFound: it also answers a listed directory whose
    // name the Win32 path rules change (a trailing dot or blank), which is there all the same.
    result.status = FsFindStatus::Other;
  }
  return result;
}

}  // namespace

FsFindResult SystemPlatform::findFirst(const char16_t* pattern, FsFindData* data, FsFindHandle** handle) {
  *handle = nullptr;
  if (!pattern) {
    FsFindResult invalid;
    invalid.code = ERROR_INVALID_PARAMETER;
    return invalid;
  }
  WIN32_FIND_DATAW found;
  HANDLE find = openListing(asWide(pattern), &found);
  if (find == INVALID_HANDLE_VALUE) return lastErrorResult();
  copyFindData(found, data);
  *handle = new FsFindHandle{find};
  FsFindResult ok;
  ok.status = FsFindStatus::Ok;
  return ok;
}

FsFindResult SystemPlatform::findNext(FsFindHandle* handle, FsFindData* data) {
  WIN32_FIND_DATAW found;
  if (!handle) {
    FsFindResult invalid;
    invalid.code = ERROR_INVALID_HANDLE;
    return invalid;
  }
  if (!FindNextFileW(handle->find, &found)) return lastErrorResult();
  copyFindData(found, data);
  FsFindResult ok;
  ok.status = FsFindStatus::Ok;
  return ok;
}

void SystemPlatform::findClose(FsFindHandle* handle) {
  if (!handle) return;
  FindClose(handle->find);
  delete handle;
}
