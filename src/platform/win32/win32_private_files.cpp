// Files of the Win32 seam that only their user and the administrators may reach.
#include "platform/win32/win32_private_files.h"

#include <aclapi.h>
#include <fcntl.h>
#include <io.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "platform/system_platform.h"
#include "platform/win32/win32_security.h"
#include "platform/win32/win32_text.h"

namespace {

// The refusal of an opened file as a Win32 error; 0 when it may be used.
DWORD refusalOf(HANDLE handle, const std::wstring& path) {
  // Only a file on a disk: a pipe or a device (a FIFO of the system under Wine) would block or
  // never end.
  if (GetFileType(handle) != FILE_TYPE_DISK) return ERROR_CANT_ACCESS_FILE;
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(handle, &info)) return GetLastError();
  if (info.dwFileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY))
    return ERROR_CANT_ACCESS_FILE;
  if (info.nNumberOfLinks != 1) return ERROR_TOO_MANY_LINKS;
  if (!handleStandsAt(handle, parentFinalPath(path), leafOf(path))) return ERROR_CANT_ACCESS_FILE;
  PSID owner = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (GetSecurityInfo(handle, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr, nullptr, nullptr,
                      &descriptor) != ERROR_SUCCESS)
    return ERROR_ACCESS_DENIED;
  TrustedAccounts trusted;
  bool ours = trusted.trusts(owner);
  LocalFree(descriptor);
  return ours ? 0 : ERROR_ACCESS_DENIED;
}

bool empty(HANDLE handle) {
  // SetEndOfFile cuts at the current file pointer, hence the move to offset 0 first.
  LARGE_INTEGER start = {};
  return SetFilePointerEx(handle, start, nullptr, FILE_BEGIN) && SetEndOfFile(handle);
}

// Codes not listed, such as a sharing violation, become EIO.
int errnoOf(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
      return ENOENT;
    case ERROR_TOO_MANY_LINKS:
      return EMLINK;
    case ERROR_CANT_ACCESS_FILE:
      return ELOOP;
    case ERROR_ACCESS_DENIED:
      return EACCES;
    default:
      return EIO;
  }
}

}  // namespace

HANDLE openPrivateFile(const wchar_t* path, DWORD access, bool create, DWORD flags) {
  PrivateSecurity security(nullptr, FILE_ALL_ACCESS, 0);
  // Null attributes would make CreateFileW apply default security instead of the private list, so
  // a create stops here.
  if (create && !security.attributes()) {
    SetLastError(ERROR_INVALID_SECURITY_DESCR);
    return INVALID_HANDLE_VALUE;
  }
  // OPEN_ALWAYS leaves existing content alone, where CREATE_ALWAYS would truncate it before
  // refusalOf has run. READ_CONTROL lets refusalOf read the owner. Without FILE_SHARE_DELETE, the
  // file cannot be opened for deletion or renaming while this handle is open.
  HANDLE handle = CreateFileW(path, access | READ_CONTROL, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              create ? security.attributes() : nullptr, create ? OPEN_ALWAYS : OPEN_EXISTING,
                              flags | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return handle;
  // A successful OPEN_ALWAYS reports an existing file only through the last error, so it must be
  // read before any other call replaces it.
  bool existed = !create || GetLastError() == ERROR_ALREADY_EXISTS;
  DWORD error = refusalOf(handle, path);
  if (error == 0 && create && existed && !empty(handle)) error = GetLastError();
  if (error != 0) {
    CloseHandle(handle);
    // Set after CloseHandle, which may itself change the last error.
    SetLastError(error);
    return INVALID_HANDLE_VALUE;
  }
  return handle;
}

// A stream over handle, which it then owns; null (the handle closed) when none can be made.
static FILE* streamOf(HANDLE handle, int mode, const char* fopenMode) {
  int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), mode);
  if (fd < 0) {
    CloseHandle(handle);
    errno = EMFILE;
    return nullptr;
  }
  FILE* file = _fdopen(fd, fopenMode);
  if (!file) _close(fd);
  return file;
}

FILE* SystemPlatform::createPrivateFile(const char16_t* path, bool text) {
  if (!path) {
    errno = EINVAL;
    return nullptr;
  }
  HANDLE handle = openPrivateFile(asWide(path), GENERIC_WRITE, /*create=*/true, FILE_ATTRIBUTE_NORMAL);
  if (handle == INVALID_HANDLE_VALUE) {
    errno = errnoOf(GetLastError());
    return nullptr;
  }
  return streamOf(handle, _O_WRONLY | (text ? _O_TEXT : _O_BINARY), text ? "w" : "wb");
}

FILE* SystemPlatform::openPrivateRead(const char16_t* path) {
  if (!path) {
    errno = EINVAL;
    return nullptr;
  }
  HANDLE handle = openPrivateFile(asWide(path), GENERIC_READ, /*create=*/false,
                                  FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN);
  if (handle == INVALID_HANDLE_VALUE) {
    errno = errnoOf(GetLastError());
    return nullptr;
  }
  return streamOf(handle, _O_RDONLY | _O_BINARY, "rb");
}

// The attributes of the entry itself: GetFileAttributesW does not follow a reparse point.
bool SystemPlatform::entryExists(const char16_t* path) {
  if (!path) return false;
  if (GetFileAttributesW(asWide(path)) != INVALID_FILE_ATTRIBUTES) return true;
  DWORD error = GetLastError();
  return error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND && error != ERROR_INVALID_NAME;
}
