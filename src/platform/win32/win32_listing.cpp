// Directory listings: of a pattern through FindFirstFileExW / FindNextFileW / FindClose, which
// asks for large fetches (fewer calls into the kernel per directory) and the standard information
// level, which keeps the short names; of an open directory through its handle
// (GetFileInformationByHandleEx with FileIdBothDirectoryInfo: the short names and the file IDs,
// many entries a call).
#include <windows.h>

#include <cstring>
#include <vector>

#include "platform/system_platform.h"
#include "platform/win32/win32_directory.h"
#include "platform/win32/win32_text.h"

// A listing of a pattern (find) or of an open directory (directory, read a buffer at a time).
struct FsFindHandle {
  HANDLE find = INVALID_HANDLE_VALUE;
  FsDirectory* directory = nullptr;
  std::vector<unsigned char> buffer;  // the entries of the last call (FILE_ID_BOTH_DIR_INFO)
  size_t next = 0;                    // offset of the next entry in buffer; npos: none left there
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

// Bytes the listing of an open directory asks for per call: some hundreds of entries.
constexpr size_t DIRECTORY_BUFFER_BYTES = 64 * 1024;
constexpr size_t NONE_LEFT = static_cast<size_t>(-1);

// Reads the next entries of the open directory into the handle's buffer: restart reads from its
// first entry. False with the last error set when there are none (ERROR_NO_MORE_FILES) or the
// call fails.
bool readEntries(FsFindHandle* handle, bool restart) {
  handle->buffer.resize(DIRECTORY_BUFFER_BYTES);
  FILE_INFO_BY_HANDLE_CLASS kind = restart ? FileIdBothDirectoryRestartInfo : FileIdBothDirectoryInfo;
  if (!GetFileInformationByHandleEx(handle->directory->handle, kind, handle->buffer.data(),
                                    static_cast<DWORD>(handle->buffer.size()))) {
    handle->next = NONE_LEFT;
    return false;
  }
  handle->next = 0;
  return true;
}

// Copies the buffer's entry at the handle's offset into data and moves on; false when the entry
// cannot be given (a name past FS_MAX_PATH units, which no Windows volume keeps).
bool takeEntry(FsFindHandle* handle, FsFindData* data) {
  const FILE_ID_BOTH_DIR_INFO* entry =
      reinterpret_cast<const FILE_ID_BOTH_DIR_INFO*>(handle->buffer.data() + handle->next);
  handle->next = entry->NextEntryOffset == 0 ? NONE_LEFT : handle->next + entry->NextEntryOffset;
  size_t units = entry->FileNameLength / sizeof(wchar_t);
  size_t shortUnits = static_cast<unsigned char>(entry->ShortNameLength) / sizeof(wchar_t);
  if (units >= FS_MAX_PATH || shortUnits > 12) return false;
  *data = FsFindData();
  data->attributes = entry->FileAttributes;
  data->creationTime = static_cast<uint64_t>(entry->CreationTime.QuadPart);
  data->lastAccessTime = static_cast<uint64_t>(entry->LastAccessTime.QuadPart);
  data->lastWriteTime = static_cast<uint64_t>(entry->LastWriteTime.QuadPart);
  data->size = static_cast<uint64_t>(entry->EndOfFile.QuadPart);
  std::memcpy(data->name, entry->FileName, units * sizeof(wchar_t));
  std::memcpy(data->shortName, entry->ShortName, shortUnits * sizeof(wchar_t));
  // The listing names no volume: an entry on another volume than its directory's is a mount
  // point, a reparse point that no walk enters (and Wine gives its own mounts serials of their own).
  data->id.file = static_cast<uint64_t>(entry->FileId.QuadPart);
  return true;
}

// The next entry of a listing of an open directory.
FsFindResult nextOfDirectory(FsFindHandle* handle, FsFindData* data) {
  for (;;) {
    if (handle->next == NONE_LEFT && !readEntries(handle, false)) return lastErrorResult();
    if (takeEntry(handle, data)) {
      FsFindResult ok;
      ok.status = FsFindStatus::Ok;
      return ok;
    }
  }
}

}  // namespace

FsFindResult SystemPlatform::listDirectory(FsDirectory* directory, FsFindData* data, FsFindHandle** handle) {
  *handle = nullptr;
  FsFindResult result;
  if (!directory) {
    result.code = ERROR_INVALID_HANDLE;
    return result;
  }
  FsFindHandle* open = new FsFindHandle;
  open->directory = directory;
  if (!readEntries(open, true)) {
    result = lastErrorResult();
  } else {
    result = nextOfDirectory(open, data);
  }
  if (result.status == FsFindStatus::Ok) {
    *handle = open;
  } else {
    delete open;
  }
  return result;
}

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
  *handle = new FsFindHandle;
  (*handle)->find = find;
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
  if (handle->directory) return nextOfDirectory(handle, data);
  if (!FindNextFileW(handle->find, &found)) return lastErrorResult();
  copyFindData(found, data);
  FsFindResult ok;
  ok.status = FsFindStatus::Ok;
  return ok;
}

void SystemPlatform::findClose(FsFindHandle* handle) {
  if (!handle) return;
  if (handle->find != INVALID_HANDLE_VALUE) FindClose(handle->find);
  delete handle;
}
