// Opening a listed file of an open directory for reading, natively: the entry is opened as a
// path only (O_PATH|O_NOFOLLOW, which neither follows a link nor opens a device or a FIFO),
// looked at through that descriptor, and only the regular file listed is then opened for
// reading, through the same descriptor (/proc/self/fd), so that what is read is what was looked at.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "platform/posix/posix_directory.h"
#include "platform/system_platform.h"
#include "platform/utf8_text.h"

namespace {

// errno for what fstat found in place of the regular file listed; 0 when it is that file.
int mismatch(const struct stat& facts, const FsFileId& listed) {
  if (!S_ISREG(facts.st_mode)) return EACCES;
  if (listed.file != 0 && uint64_t(facts.st_ino) != listed.file) return EIDRM;
  if (listed.volume != 0 && uint64_t(facts.st_dev) != listed.volume) return EIDRM;
  return 0;
}

// Opens the object that pathFd (an O_PATH descriptor of a regular file) stands for, for reading.
// Without /proc the entry is opened again by its name, without following a link and without
// waiting; the caller checks what that open reached.
int reopenForReading(int pathFd, int dirFd, const std::string& name) {
  std::string self = "/proc/self/fd/" + std::to_string(pathFd);
  int fd = open(self.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd >= 0 || errno != ENOENT) return fd;
  return openat(dirFd, name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC);
}

FILE* failWith(int error, int fd = -1) {
  if (fd >= 0) close(fd);
  errno = error;
  return nullptr;
}

}  // namespace

FILE* SystemPlatform::openListedFile(FsDirectory* directory, const char16_t* name, const FsFileId& listed) {
  std::string bytes;
  if (!directory || !name || !utf16ToUtf8(name, Utf8NameMapping::Name, &bytes)) return failWith(ENOENT);
  int object = openat(directory->fd, bytes.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
  if (object < 0) return nullptr;
  struct stat looked;
  if (fstat(object, &looked) != 0) return failWith(errno, object);
  int wrong = mismatch(looked, listed);
  if (wrong != 0) return failWith(wrong, object);
  int fd = reopenForReading(object, directory->fd, bytes);
  int error = errno;
  close(object);
  if (fd < 0) return failWith(error == ELOOP ? EACCES : error);
  struct stat opened;
  if (fstat(fd, &opened) != 0) return failWith(errno, fd);
  if (opened.st_dev != looked.st_dev || opened.st_ino != looked.st_ino) return failWith(EIDRM, fd);
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  FILE* file = fdopen(fd, "rb");
  if (!file) return failWith(errno, fd);
  return file;
}
