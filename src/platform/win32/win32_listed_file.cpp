// Opening a listed file of an open directory for reading on Windows: relative to the directory's
// handle by its wide name (never a narrow one that the code page may not hold), the reparse
// point itself when the name is one (never what it leads to), and read only when the handle is
// the regular file on a disk that was listed.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cerrno>
#include <cstdio>

#include "platform/system_platform.h"
#include "platform/win32/win32_directory.h"
#include "platform/win32/win32_nt.h"

namespace {

FILE* failWith(int error, HANDLE handle = nullptr) {
  if (handle != nullptr) CloseHandle(handle);
  errno = error;
  return nullptr;
}

int openErrno(NTSTATUS status) {
  if (ntNameAbsent(status)) return ENOENT;
  return EACCES;  // a directory, a denied file, one held open without sharing
}

}  // namespace

FILE* SystemPlatform::openListedFile(FsDirectory* directory, const char16_t* name, const FsFileId& listed) {
  if (!directory || !name) return failWith(ENOENT);
  HANDLE handle = nullptr;
  NTSTATUS status = openRelative(directory->handle, name, FILE_READ_DATA | FILE_READ_ATTRIBUTES,
                                 FILE_NON_DIRECTORY_FILE | NT_FILE_SEQUENTIAL_ONLY, &handle);
  if (status < 0) return failWith(openErrno(status));
  // A pipe, a console or another device under the name would block or never end.
  if (GetFileType(handle) != FILE_TYPE_DISK) return failWith(EACCES, handle);
  uint64_t volume = 0, file = 0;
  DWORD attributes = 0;
  if (!handleIdentity(handle, &volume, &file, &attributes) ||
      (attributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)))
    return failWith(EACCES, handle);
  if ((listed.file != 0 && file != listed.file) || (listed.volume != 0 && volume != listed.volume))
    return failWith(EIDRM, handle);
  int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_RDONLY | _O_BINARY);
  if (fd < 0) return failWith(EACCES, handle);
  FILE* stream = _fdopen(fd, "rb");
  if (!stream) {
    _close(fd);  // closes the handle too
    errno = EACCES;
  }
  return stream;
}
