// Open directories of the POSIX layer: a walk's root opened from its path without following a
// link at its last component, and every directory below it opened relative to its parent's
// descriptor (openat with O_NOFOLLOW), then checked against the entry its parent's listing gave.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/posix/posix_directory.h"
#include "platform/posix/posix_drive_map.h"
#include "platform/system_platform.h"
#include "platform/utf8_text.h"
#include "platform/windows_path.h"

namespace {

FsFindResult answer(FsFindStatus status, int error = 0) {
  FsFindResult result;
  result.status = status;
  result.code = uint32_t(error);
  return result;
}

// A directory that cannot be opened: gone (or a file in its place) is NotFound.
FsFindResult openFailure(int error) {
  bool gone = error == ENOENT || error == ENOTDIR;
  return answer(gone ? FsFindStatus::NotFound : FsFindStatus::Other, error);
}

FsDirectory* holding(int fd, bool driveRoot) {
  FsDirectory* directory = new FsDirectory;
  directory->fd = fd;
  directory->driveRoot = driveRoot;
  return directory;
}

// The root below a drive: the object itself is opened as a path only (O_PATH: no device is
// opened, no link followed), looked at, and only a directory is then opened for listing.
FsFindResult openNamedRoot(const std::string& native, int* fd) {
  int object = open(native.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
  if (object < 0) return openFailure(errno);
  struct stat facts;
  if (fstat(object, &facts) != 0) {
    int error = errno;
    close(object);
    return openFailure(error);
  }
  if (!S_ISDIR(facts.st_mode)) {
    close(object);
    return answer(FsFindStatus::Refused, S_ISLNK(facts.st_mode) ? ELOOP : ENOTDIR);
  }
  *fd = openat(object, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  int error = errno;
  close(object);
  return *fd < 0 ? openFailure(error) : answer(FsFindStatus::Ok);
}

}  // namespace

DIR* directoryStream(FsDirectory* directory) {
  if (directory->stream != nullptr) {
    rewinddir(directory->stream);
    return directory->stream;
  }
  directory->stream = fdopendir(directory->fd);
  return directory->stream;
}

FsFindResult SystemPlatform::openRootDirectory(const char16_t* path, FsDirectory** directory) {
  *directory = nullptr;
  std::u16string absolute, cwd;
  std::string native;
  if (!path) return answer(FsFindStatus::Other, EINVAL);
  if (!isAbsoluteWindowsPath(path)) currentDirectory(&cwd);
  if (!resolveWindowsPath(path, cwd, &absolute)) return answer(FsFindStatus::NotFound, ENOENT);
  // A name ends a root's path (a trailing separator would have a link there followed), as
  // Windows names no entry with an empty last component.
  if (absolute.size() > 3 && absolute.back() == u'\\') return answer(FsFindStatus::NotFound, ENOENT);
  if (!windowsToNativePath(absolute, &native)) return answer(FsFindStatus::NotFound, ENOENT);
  bool driveRoot = absolute.size() == 3;
  int fd = -1;
  if (driveRoot) {
    // A drive root is the directory its mapping names, as the mapping gives it.
    fd = open(native.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return openFailure(errno);
  } else {
    FsFindResult opened = openNamedRoot(native, &fd);
    if (opened.status != FsFindStatus::Ok) return opened;
  }
  *directory = holding(fd, driveRoot);
  return answer(FsFindStatus::Ok);
}

FsFindResult SystemPlatform::openChildDirectory(FsDirectory* parent, const char16_t* name,
                                                const FsFileId& listed, FsDirectory** child) {
  *child = nullptr;
  std::string bytes;
  if (!parent || !name || !utf16ToUtf8(name, Utf8NameMapping::Name, &bytes))
    return answer(FsFindStatus::Other, EINVAL);
  int fd = openat(parent->fd, bytes.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    int error = errno;
    // O_NOFOLLOW|O_DIRECTORY refuses a link with ENOTDIR or ELOOP: a link, or a file, where a
    // directory was listed is a change; only a name that is gone is a directory gone.
    if (error == ENOTDIR || error == ELOOP) return answer(FsFindStatus::Changed, error);
    return openFailure(error);
  }
  struct stat facts = {};
  bool same = fstat(fd, &facts) == 0 && S_ISDIR(facts.st_mode) &&
              (listed.file == 0 || uint64_t(facts.st_ino) == listed.file) &&
              (listed.volume == 0 || uint64_t(facts.st_dev) == listed.volume);
  if (!same) {
    close(fd);
    // Another directory under the name, or another volume mounted over it since it was listed.
    return answer(FsFindStatus::Changed, uint64_t(facts.st_dev) != listed.volume ? EXDEV : ESTALE);
  }
  *child = holding(fd, false);
  return answer(FsFindStatus::Ok);
}

void SystemPlatform::closeDirectory(FsDirectory* directory) {
  if (!directory) return;
  if (directory->stream != nullptr) {
    closedir(directory->stream);
  } else if (directory->fd >= 0) {
    close(directory->fd);
  }
  delete directory;
}
