// Paths and files through the C runtime's wide calls and CreateDirectoryW/RemoveDirectoryW.
#include <io.h>
#include <share.h>
#include <sys/stat.h>
#include <windows.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/system_platform.h"
#include "platform/win32/win32_text.h"

// Turns the seam's path and file calls into Windows and C runtime ones, casting UTF-16 text to
// wide text and rejecting null paths first. Failures come back as false, a result kind or an errno
// value, depending on the call. Making a path absolute works on its text alone, so nothing need
// exist there, and fails when the result exceeds units.
bool SystemPlatform::fullPath(const char16_t* path, char16_t* out, size_t units) {
  return path && out && _wfullpath(asWide(out), asWide(path), units) != nullptr;
}

bool SystemPlatform::currentDirectory(std::u16string* out) {
  DWORD needed = GetCurrentDirectoryW(0, nullptr);
  if (needed == 0 || !out) return false;
  std::vector<wchar_t> buffer(needed + 1, 0);
  DWORD length = GetCurrentDirectoryW(static_cast<DWORD>(buffer.size()), buffer.data());
  // Success gives the length without the null: for C:\Temp, needed is 8 and length 7. A longer
  // directory set in between gives a length beyond the buffer.
  if (length == 0 || length >= buffer.size()) return false;
  out->assign(asUtf16(buffer.data()), length);
  return true;
}

FsCreateDirResult SystemPlatform::createDirectory(const char16_t* path) {
  if (path && CreateDirectoryW(asWide(path), nullptr)) return FsCreateDirResult::Created;
  // A plain file holding the name also gives AlreadyExists.
  return (path && GetLastError() == ERROR_ALREADY_EXISTS) ? FsCreateDirResult::AlreadyExists
                                                          : FsCreateDirResult::Failed;
}

bool SystemPlatform::removeDirectory(const char16_t* path) {
  return path && RemoveDirectoryW(asWide(path)) != FALSE;
}

int SystemPlatform::removeFile(const char16_t* path) {
  if (!path) return EINVAL;
  return _wremove(asWide(path)) == 0 ? 0 : errno;
}

// Unlike replaceFile, this fails when the target exists.
int SystemPlatform::renameFile(const char16_t* from, const char16_t* to) {
  if (!from || !to) return EINVAL;
  return _wrename(asWide(from), asWide(to)) == 0 ? 0 : errno;
}

bool SystemPlatform::fileStatus(const char16_t* path, FsFileStatus* status) {
  // This layout pairs 64-bit times with a 32-bit size.
  struct _stat64i32 facts;
  if (!path || !status || _wstat64i32(asWide(path), &facts) != 0) return false;
  status->mode = facts.st_mode;
  status->size = facts.st_size;
  status->modifiedTime = facts.st_mtime;
  status->accessTime = facts.st_atime;
  status->changeTime = facts.st_ctime;
  status->device = static_cast<uint32_t>(facts.st_dev);
  status->inode = static_cast<uint16_t>(facts.st_ino);
  status->linkCount = static_cast<int16_t>(facts.st_nlink);
  status->userId = static_cast<int16_t>(facts.st_uid);
  status->groupId = static_cast<int16_t>(facts.st_gid);
  return true;
}

bool SystemPlatform::nativePath(const char16_t* path, std::string* native) {
  return toNarrow(path, native);
}

FILE* SystemPlatform::openSharedRead(const char* narrowPath) {
  if (!narrowPath) {
    errno = EINVAL;
    return nullptr;
  }
  // Denies no sharing, so other programs may go on reading and writing the file.
  FILE* file = _fsopen(narrowPath, "rb", _SH_DENYNO);
  if (!file) return nullptr;
  // Only a file on a disk is read: a name that opens a device or a pipe (a console, a FIFO of the
  // system under Wine) would block or never end.
  HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file)));
  if (GetFileType(handle) != FILE_TYPE_DISK) {
    std::fclose(file);
    // Set after fclose, which may change errno itself.
    errno = EACCES;
    return nullptr;
  }
  return file;
}

int SystemPlatform::replaceFile(const char16_t* from, const char16_t* to) {
  if (!from || !to) return EINVAL;
  if (MoveFileExW(asWide(from), asWide(to), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return 0;
  // Every failure but a missing file becomes EACCES, even a missing directory in the path.
  return GetLastError() == ERROR_FILE_NOT_FOUND ? ENOENT : EACCES;
}
