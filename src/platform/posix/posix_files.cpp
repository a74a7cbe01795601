// Paths and files of the POSIX layer: Windows-form paths resolved textually, then translated
// through the drive map to POSIX calls whose results are given as the Windows C runtime gives
// them.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/posix/posix_drive_map.h"
#include "platform/system_platform.h"
#include "platform/windows_path.h"

namespace {

// The absolute Windows form of path, against the current directory when there is one.
bool absolutePath(SystemPlatform* platform, const char16_t* path, std::u16string* absolute) {
  if (!path) return false;
  std::u16string cwd;
  if (!isAbsoluteWindowsPath(path)) platform->currentDirectory(&cwd);
  return resolveWindowsPath(path, cwd, absolute);
}

// Runtime mode bits (0x4000 dir, 0x8000 regular, 0x2000 character device) with the owner's
// read/write/execute bits repeated for group and others, as the Windows runtime reports them.
uint32_t runtimeMode(mode_t mode) {
  uint32_t result = 0;
  if (S_ISDIR(mode)) result |= 0x4000;
  if (S_ISREG(mode)) result |= 0x8000;
  if (S_ISCHR(mode)) result |= 0x2000;
  uint32_t owner =
      ((mode & S_IRUSR) ? 0x100 : 0) | ((mode & S_IWUSR) ? 0x80 : 0) | ((mode & S_IXUSR) ? 0x40 : 0);
  return result | owner | (owner >> 3) | (owner >> 6);
}

}  // namespace

bool SystemPlatform::fullPath(const char16_t* path, char16_t* out, size_t units) {
  std::u16string absolute;
  if (!out || !absolutePath(this, path, &absolute) || absolute.size() + 1 > units) return false;
  std::memcpy(out, absolute.c_str(), (absolute.size() + 1) * sizeof(char16_t));
  return true;
}

bool SystemPlatform::currentDirectory(std::u16string* out) {
  std::string buffer(256, '\0');
  while (!getcwd(&buffer[0], buffer.size())) {
    if (errno != ERANGE || buffer.size() > (1u << 20)) return false;
    buffer.resize(buffer.size() * 2);
  }
  buffer.resize(std::strlen(buffer.c_str()));
  return nativeToWindowsPath(buffer, out);
}

bool SystemPlatform::nativePath(const char16_t* path, std::string* native) {
  std::u16string absolute;
  return absolutePath(this, path, &absolute) && windowsToNativePath(absolute, native);
}

FsCreateDirResult SystemPlatform::createDirectory(const char16_t* path) {
  std::string native;
  if (!nativePath(path, &native)) return FsCreateDirResult::Failed;
  if (mkdir(native.c_str(), 0777) == 0) return FsCreateDirResult::Created;
  return errno == EEXIST ? FsCreateDirResult::AlreadyExists : FsCreateDirResult::Failed;
}

bool SystemPlatform::removeDirectory(const char16_t* path) {
  std::string native;
  return nativePath(path, &native) && rmdir(native.c_str()) == 0;
}

int SystemPlatform::removeFile(const char16_t* path) {
  std::string native;
  if (!nativePath(path, &native)) return ENOENT;
  if (unlink(native.c_str()) == 0) return 0;
  // The Windows runtime answers EACCES for a directory.
  return (errno == EISDIR || errno == EPERM) ? EACCES : errno;
}

// Windows never replaces an existing target; neither does this layer (EACCES, as the runtime).
int SystemPlatform::renameFile(const char16_t* from, const char16_t* to) {
  std::string source, target;
  if (!nativePath(from, &source) || !nativePath(to, &target)) return ENOENT;
  struct stat existing;
  if (lstat(source.c_str(), &existing) != 0) return errno;
  if (lstat(target.c_str(), &existing) == 0) return EACCES;
  return std::rename(source.c_str(), target.c_str()) == 0 ? 0 : errno;
}

bool SystemPlatform::fileStatus(const char16_t* path, FsFileStatus* status) {
  std::u16string absolute;
  std::string native;
  struct stat facts;
  if (!status || !absolutePath(this, path, &absolute) || !windowsToNativePath(absolute, &native) ||
      stat(native.c_str(), &facts) != 0)
    return false;
  status->mode = runtimeMode(facts.st_mode);
  status->size = static_cast<int64_t>(facts.st_size);
  status->modifiedTime = static_cast<int64_t>(facts.st_mtime);
  status->accessTime = static_cast<int64_t>(facts.st_atime);
  status->changeTime = static_cast<int64_t>(facts.st_ctime);
  status->device = static_cast<uint32_t>(driveLetterOfRoot(absolute.substr(0, 2)) - u'A');
  status->inode = static_cast<uint16_t>(facts.st_ino);
  status->linkCount = static_cast<int16_t>(facts.st_nlink);
  status->userId = static_cast<int16_t>(facts.st_uid);
  status->groupId = static_cast<int16_t>(facts.st_gid);
  return true;
}

// A narrow path is the UTF-8 form of a Windows-form path; one that begins with '/' is taken as a
// POSIX path as it stands. Only regular files open: a directory, FIFO, socket or device gives
// EACCES (opening a FIFO for reading would wait for a writer, a device may act on being opened),
// and so does a symbolic link, which is not followed: the listing describes the link itself, and
// its contents are those of the same object. The entry is looked at first so that no device is
// opened at all; the open itself does not follow a link nor wait (O_NONBLOCK, cleared before the
// stream is made), and what it opened is checked again, since the entry may have been replaced
// in between.
FILE* SystemPlatform::openSharedRead(const char* narrowPath) {
  if (!narrowPath) {
    errno = EINVAL;
    return nullptr;
  }
  std::string native;
  std::u16string wide;
  if (narrowPath[0] == '/') {
    native = narrowPath;
  } else if (!toWide(narrowPath, &wide) || !nativePath(wide.c_str(), &native)) {
    errno = ENOENT;
    return nullptr;
  }
  struct stat entry;
  if (lstat(native.c_str(), &entry) != 0) return nullptr;
  if (!S_ISREG(entry.st_mode)) {
    errno = EACCES;
    return nullptr;
  }
  int fd = open(native.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    if (errno == EISDIR || errno == ELOOP) errno = EACCES;
    return nullptr;
  }
  struct stat facts;
  if (fstat(fd, &facts) != 0 || !S_ISREG(facts.st_mode)) {
    close(fd);
    errno = EACCES;
    return nullptr;
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  FILE* file = fdopen(fd, "rb");
  if (!file) {
    int error = errno;
    close(fd);
    errno = error;
  }
  return file;
}

int SystemPlatform::replaceFile(const char16_t* from, const char16_t* to) {
  std::string source, target;
  if (!nativePath(from, &source) || !nativePath(to, &target)) return ENOENT;
  return std::rename(source.c_str(), target.c_str()) == 0 ? 0 : errno;
}
