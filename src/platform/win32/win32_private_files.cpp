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
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(handle, &info)) return GetLastError();
  // openPrivateFile opens with FILE_FLAG_OPEN_REPARSE_POINT, so a link shows its own attributes
  // here instead of its target's.
  if (info.dwFileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY))
    return ERROR_CANT_ACCESS_FILE;
  if (info.nNumberOfLinks != 1) return ERROR_TOO_MANY_LINKS;
  if (!handleStandsAt(handle, parentFinalPath(path), leafOf(path))) return ERROR_CANT_ACCESS_FILE;
  // owner will point into descriptor, so the descriptor may be freed only after trusts() has read
  // it.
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
  // On success the descriptor owns the handle, so from here on only _close may release it; until
  // then CloseHandle must.
  int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_WRONLY | (text ? _O_TEXT : _O_BINARY));
  if (fd < 0) {
    CloseHandle(handle);
    errno = EMFILE;
    return nullptr;
  }
  FILE* file = _fdopen(fd, text ? "w" : "wb");
  // Closes the Windows handle as well. When _fdopen succeeds, the stream owns both and the
  // caller's fclose releases them.
  if (!file) _close(fd);
  return file;
}
