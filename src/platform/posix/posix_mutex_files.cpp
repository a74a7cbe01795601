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

#include "platform/posix/posix_private_folders.h"

namespace {

// Lock file names are kept well below NAME_MAX (255 bytes); longer encodings are cut and made
// unique again by a hash of the whole encoding.
constexpr size_t MAX_ENCODED_NAME = 200;
constexpr size_t KEPT_PREFIX = 150;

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
  if (out.size() > MAX_ENCODED_NAME) {
    uint64_t hash = 14695981039346656037ull;  // FNV-1a
    for (unsigned char c : out) hash = (hash ^ c) * 1099511628211ull;
    char tail[20];
    std::snprintf(tail, sizeof tail, "~%016llx", static_cast<unsigned long long>(hash));
    out = out.substr(0, KEPT_PREFIX) + tail;
  }
  return out;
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

// Not $XDG_RUNTIME_DIR: a user's processes with and without it would lock in different folders
// and no longer exclude each other.
std::string privateLockRoot(uid_t uid) {
  if (uid == 0) {
    struct stat st;
    if (lstat("/run", &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == 0 &&
        (st.st_mode & (S_IWGRP | S_IWOTH)) == 0)
      return "/run/fscache-mutex";
  }
  return "/tmp/fscache-mutex-" + std::to_string(static_cast<unsigned long>(uid));
}

bool mutexLockPlace(const std::u16string& kernelName, const std::string& lockFolder, MutexLockPlace* place,
                    int* error) {
  // The kernel's own rule: the namespace prefix is matched exactly, "Session\<n>\" names a
  // session's namespace, any other prefix names nothing; the object name is not empty and holds
  // no further backslash.
  std::u16string rest;
  std::string directoryName;
  if (startsWith(kernelName, u"Global\\", &rest)) {
    directoryName = "global";
  } else if (startsWith(kernelName, u"Local\\", &rest)) {
    directoryName = "local";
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
  place->folders.clear();
  if (!lockFolder.empty()) {
    place->file = lockFolder + "/.fsc-mutex-" + directoryName + "-" + encodeName(rest.c_str());
    return true;
  }
  std::string root = privateLockRoot(geteuid());
  place->folders.push_back(root);
  place->folders.push_back(root + "/" + directoryName);
  place->file = place->folders.back() + "/" + encodeName(rest.c_str());
  return true;
}

FsFolderProblem prepareMutexFolders(const MutexLockPlace& place, std::string* refused, FsFolderCheck* check) {
  for (const std::string& folder : place.folders) {
    // Made now or found, it must pass the check: whoever made it, it is used only when it is
    // this user's own and closed to others.
    makePrivateDirectory(folder, geteuid(), getegid());
    *check = checkNativeFolder(folder);
    if (check->problem != FsFolderProblem::None) {
      *refused = folder;
      return check->problem;
    }
  }
  return FsFolderProblem::None;
}

namespace {

// open(2) of the lock file, retried when a signal interrupts it.
int openRetrying(const std::string& path, int flags) {
  int fd;
  do {
    fd = ::open(path.c_str(), flags, S_IRUSR | S_IWUSR);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

// Whether the opened lock file is a regular file of this user's. (One its owner has removed
// meanwhile has no name left; the caller finds that it is no longer current.)
bool isOwnLockFile(int fd) {
  struct stat st;
  return fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == geteuid() && st.st_nlink <= 1;
}

// Makes the private folders of place again (a temporary-file cleaner may have removed them);
// false, with errno EACCES, when one of them is refused.
bool remakeFolders(const MutexLockPlace& place) {
  std::string refused;
  FsFolderCheck check;
  if (place.folders.empty()) return false;
  if (prepareMutexFolders(place, &refused, &check) == FsFolderProblem::None) return true;
  errno = EACCES;
  return false;
}

}  // namespace

int openMutexLockFile(const MutexLockPlace& place, bool* created) {
  const int flags = O_RDWR | O_CLOEXEC | O_NOFOLLOW;
  // The file may come and go between the two opens (its owner removes it on release), so the
  // pair is tried again until one of them finds it in a steady state.
  for (int attempt = 0; attempt < 64; ++attempt) {
    int fd = openRetrying(place.file, flags | O_CREAT | O_EXCL);
    if (fd < 0 && errno == ENOENT) {
      if (!remakeFolders(place)) {
        if (place.folders.empty()) errno = ENOENT;
        return -1;
      }
      fd = openRetrying(place.file, flags | O_CREAT | O_EXCL);
    }
    if (fd >= 0) {
      // The user's alone, whatever the umask.
      fchmod(fd, S_IRUSR | S_IWUSR);
      *created = true;
      return fd;
    }
    if (errno != EEXIST) return -1;
    fd = openRetrying(place.file, flags);
    if (fd >= 0 && !isOwnLockFile(fd)) {
      close(fd);
      errno = EPERM;
      return -1;
    }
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
  // mutex; a process that opened it before it went sees it is no longer current. Only this user
  // can write the lock's folder, so the name is still the file held.
  if (unlink(path.c_str()) == 0) return;
  int rc = ftruncate(fd, 0);
  (void)rc;  // a note that stays only makes the next owner report an abandoned mutex
}
