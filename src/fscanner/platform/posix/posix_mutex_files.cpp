// Where the native build keeps its named mutexes: lock files, namespaces and owner records.
#include "platform/posix/posix_mutex_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <thread>

const char* const FS_MUTEX_ROOT = "/tmp/fscache-mutex";

namespace {

// Lock file names are kept well below NAME_MAX (255 bytes); longer encodings are cut and made
// unique again by a hash of the whole encoding.
constexpr size_t kMaxEncodedName = 200;
constexpr size_t kKeptPrefix = 150;

// The object name as a file name: letters, digits, '-' and '_' as they are, every other unit as
// "%XXXX" (so distinct names never share a file, and '.', '/' and '\' never reach the path).
std::string encodeName(const char16_t* name) {
  static const char digits[] = "0123456789ABCDEF";
  std::string out;
  for (; *name != 0; ++name) {
    char16_t u = *name;
    bool plain = (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') ||
                 u == u'-' || u == u'_';
    if (plain) {
      out += static_cast<char>(u);
    } else {
      out += '%';
      for (int shift = 12; shift >= 0; shift -= 4) out += digits[(u >> shift) & 0xF];
    }
  }
  if (out.empty()) out = "%";
  if (out.size() > kMaxEncodedName) {
    uint64_t hash = 14695981039346656037ull;  // FNV-1a
    for (unsigned char c : out) hash = (hash ^ c) * 1099511628211ull;
    char tail[20];
    std::snprintf(tail, sizeof tail, "~%016llx", static_cast<unsigned long long>(hash));
    out = out.substr(0, kKeptPrefix) + tail;
  }
  return out;
}

// Makes directory with mode (applied exactly, whatever the umask) unless it exists.
bool ensureDirectory(const std::string& directory, mode_t mode, int* error) {
  if (mkdir(directory.c_str(), mode) == 0) {
    chmod(directory.c_str(), mode);
    return true;
  }
  if (errno == EEXIST) {
    struct stat st;
    if (stat(directory.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return true;
    *error = ENOTDIR;
    return false;
  }
  *error = errno;
  return false;
}

// Whether text starts with prefix; the remainder into *rest.
bool startsWith(const std::u16string& text, const char16_t* prefix, std::u16string* rest) {
  std::u16string p(prefix);
  if (text.compare(0, p.size(), p) != 0) return false;
  *rest = text.substr(p.size());
  return true;
}

// "Session\<digits>\<rest>": the session's directory name into *directoryName.
bool sessionPrefix(const std::u16string& text, std::string* directoryName, std::u16string* rest) {
  std::u16string afterSession;
  if (!startsWith(text, u"Session\\", &afterSession)) return false;
  size_t digits = 0;
  while (digits < afterSession.size() && digits < 9 && afterSession[digits] >= u'0' &&
         afterSession[digits] <= u'9') {
    ++digits;
  }
  if (digits == 0 || digits >= afterSession.size() || afterSession[digits] != u'\\') return false;
  *directoryName = "session-";
  for (size_t i = 0; i < digits; ++i) *directoryName += static_cast<char>(afterSession[i]);
  *rest = afterSession.substr(digits + 1);
  return true;
}

}  // namespace

bool mutexLockFilePath(const std::u16string& kernelName, std::string* path, int* error) {
  // The kernel's own rule: the namespace prefix is matched exactly, "Session\<n>\" names a
  // session's namespace, any other prefix names nothing; the object name is not empty and holds
  // no further backslash.
  std::u16string rest;
  std::string directoryName;
  if (startsWith(kernelName, u"Global\\", &rest)) {
    directoryName = "global";
  } else if (startsWith(kernelName, u"Local\\", &rest)) {
    directoryName = "local-" + std::to_string(static_cast<unsigned long>(geteuid()));
  } else if (!sessionPrefix(kernelName, &directoryName, &rest)) {
    *error = ENOENT;
    return false;
  }
  if (rest.empty()) {
    *error = EINVAL;
    return false;
  }
  if (rest.find(u'\\') != std::u16string::npos) {
    *error = ENOENT;
    return false;
  }
  std::string root = FS_MUTEX_ROOT;
  // Every user may create lock files in the shared directories; the sticky bit keeps each
  // user's files his own. A user's local directory is his alone.
  if (!ensureDirectory(root, 01777, error)) return false;
  std::string directory = root + "/" + directoryName;
  mode_t mode = directoryName.compare(0, 6, "local-") == 0 ? 0700 : 01777;
  if (!ensureDirectory(directory, mode, error)) return false;
  *path = directory + "/" + encodeName(rest.c_str());
  return true;
}

namespace {

// Makes the lock directories of path again (a temporary-file cleaner may have removed them).
void remakeDirectories(const std::string& path) {
  int ignored = 0;
  std::string directory = path.substr(0, path.rfind('/'));
  bool local = directory.compare(directory.rfind('/') + 1, 6, "local-") == 0;
  if (ensureDirectory(FS_MUTEX_ROOT, 01777, &ignored))
    ensureDirectory(directory, local ? 0700 : 01777, &ignored);
}

// open(2) of the lock file, retried when a signal interrupts it.
int openRetrying(const std::string& path, int flags) {
  int fd;
  do {
    fd = ::open(path.c_str(), flags, 0666);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

}  // namespace

int openMutexLockFile(const std::string& path, bool* created) {
  const int flags = O_RDWR | O_CLOEXEC | O_NOFOLLOW;
  // The file may come and go between the two opens (its owner removes it on release), so the
  // pair is tried again until one of them finds it in a steady state.
  for (int attempt = 0; attempt < 64; ++attempt) {
    int fd = openRetrying(path, flags | O_CREAT | O_EXCL);
    if (fd < 0 && errno == ENOENT) {
      remakeDirectories(path);
      fd = openRetrying(path, flags | O_CREAT | O_EXCL);
    }
    if (fd >= 0) {
      // Other users share global mutexes, so the file is theirs to open too.
      fchmod(fd, 0666);
      *created = true;
      return fd;
    }
    if (errno != EEXIST) return -1;
    fd = openRetrying(path, flags);
    if (fd >= 0 || errno != ENOENT) {
      *created = false;
      return fd;
    }
  }
  errno = EAGAIN;
  return -1;
}

bool mutexOwnerNoted(int fd) {
  char probe;
  return pread(fd, &probe, 1, 0) == 1;
}

void noteMutexOwner(int fd) {
  char record[64];
  size_t thread = std::hash<std::thread::id>()(std::this_thread::get_id());
  int length = std::snprintf(record, sizeof record, "%ld %zx\n", static_cast<long>(getpid()), thread);
  if (ftruncate(fd, 0) == 0 && length > 0) {
    ssize_t written = pwrite(fd, record, static_cast<size_t>(length), 0);
    (void)written;  // a note that could not be written only loses the abandoned report
  }
}

bool lockedFileIsCurrent(int fd, const std::string& path) {
  struct stat locked;
  struct stat named;
  if (fstat(fd, &locked) != 0 || lstat(path.c_str(), &named) != 0) return false;
  return locked.st_dev == named.st_dev && locked.st_ino == named.st_ino;
}

void removeMutexLockFile(int fd, const std::string& path) {
  // The file goes while it is still locked, so nobody obtains a lock on it and takes it for the
  // mutex; a process that opened it before it went sees it is no longer current.
  if (unlink(path.c_str()) == 0) return;
  int rc = ftruncate(fd, 0);
  (void)rc;  // a note that stays only makes the next owner report an abandoned mutex
}
