// Files of the POSIX layer that only their user may read and write.
#include "platform/posix/posix_private_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/system_platform.h"

namespace {

// open(2), retried when a signal interrupts it.
int openRetrying(const std::string& native, int flags) {
  int fd;
  do {
    fd = ::open(native.c_str(), flags, S_IRUSR | S_IWUSR);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

// The refusal of an opened file, as an errno value; 0 when it is the user's own regular file with
// one name.
int refusalOf(int fd) {
  struct stat st;
  if (fstat(fd, &st) != 0) return errno;
  if (!S_ISREG(st.st_mode)) return EACCES;
  if (st.st_uid != geteuid()) return EPERM;
  if (st.st_nlink != 1) return EMLINK;
  return 0;
}

// Opens without following a link at the last step and without waiting (a FIFO opened for
// writing would wait for a reader: O_NONBLOCK makes it fail at once), then checks the file; the
// descriptor is blocking again when it is handed out.
int openChecked(const std::string& native, int flags) {
  int fd = openRetrying(native, flags | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    if (errno == ENXIO) errno = EACCES;  // a FIFO without a reader
    return -1;
  }
  int error = refusalOf(fd);
  if (error == 0 && fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) error = errno;
  if (error != 0) {
    close(fd);
    errno = error;
    return -1;
  }
  return fd;
}

}  // namespace

int createPrivateDescriptor(const std::string& native, int access) {
  int fd = openChecked(native, access | O_CREAT);
  if (fd < 0) return -1;
  int rc;
  do {
    rc = fchmod(fd, S_IRUSR | S_IWUSR);
    if (rc == 0) rc = ftruncate(fd, 0);
  } while (rc != 0 && errno == EINTR);
  if (rc != 0) {
    int error = errno;
    close(fd);
    errno = error;
    return -1;
  }
  return fd;
}

int openOwnDescriptor(const std::string& native, int access) {
  return openChecked(native, access);
}

FILE* SystemPlatform::createPrivateFile(const char16_t* path, bool text) {
  std::string native;
  if (!path || !nativePath(path, &native)) {
    errno = ENOENT;
    return nullptr;
  }
  int fd = createPrivateDescriptor(native, O_WRONLY);
  if (fd < 0) return nullptr;
  FILE* file = fdopen(fd, text ? "w" : "wb");
  if (!file) {
    int error = errno;
    close(fd);
    errno = error;
  }
  return file;
}

FILE* SystemPlatform::openPrivateRead(const char16_t* path) {
  std::string native;
  if (!path || !nativePath(path, &native)) {
    errno = ENOENT;
    return nullptr;
  }
  int fd = openOwnDescriptor(native, O_RDONLY);
  if (fd < 0) return nullptr;
  FILE* file = fdopen(fd, "rb");
  if (!file) {
    int error = errno;
    close(fd);
    errno = error;
  }
  return file;
}

bool SystemPlatform::entryExists(const char16_t* path) {
  std::string native;
  struct stat entry;
  return path && nativePath(path, &native) && lstat(native.c_str(), &entry) == 0;
}
