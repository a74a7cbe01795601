// Acting as another account natively: forked children under throwaway ids.
#include "support/posix_other_user.h"

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

// Runs test code as another user by forking a child that drops root for a spare id and returns its
// answer as an exit code. runAs joins startAs and finishChild; calling those two separately lets
// parent and child run side by side. Removal works through directory descriptors and does not
// descend into links.
bool runningAsRoot() {
  return geteuid() == 0;
}

uid_t spareUid(int which) {
  // Gives 61000, 61097, 61194 and so on, each moving up past ids already taken.
  uid_t uid = static_cast<uid_t>(61000 + 97 * which);
  while (getpwuid(uid) != nullptr || getgrgid(static_cast<gid_t>(uid)) != nullptr) ++uid;
  return uid;
}

pid_t startAs(uid_t uid, const std::function<int()>& f) {
  pid_t pid = fork();
  if (pid != 0) return pid;
  gid_t group = static_cast<gid_t>(uid);
  // The groups must change first, since setuid gives up the right to change them.
  if (setgroups(1, &group) != 0 || setgid(group) != 0 || setuid(uid) != 0) _exit(125);
  umask(022);
  // _exit skips the exit handlers and stdio buffers inherited from the parent.
  _exit(f() & 0xFF);
}

int finishChild(pid_t pid) {
  if (pid < 0) return -1;
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int runAs(uid_t uid, const std::function<int()>& f) {
  return finishChild(startAs(uid, f));
}

bool giveTo(const std::string& path, uid_t uid) {
  return lchown(path.c_str(), uid, static_cast<gid_t>(uid)) == 0;
}

namespace {

void removeEntries(int fd) {
  // closedir closes the descriptor it was given, and fd is still needed for openat and unlinkat.
  int copy = dup(fd);
  DIR* dir = copy >= 0 ? fdopendir(copy) : nullptr;
  if (dir == nullptr) {
    if (copy >= 0) close(copy);
    return;
  }
  std::vector<std::string> names;
  while (struct dirent* entry = readdir(dir)) {
    std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  closedir(dir);
  for (const std::string& name : names) {
    // A link or plain file fails to open here and is unlinked by name instead.
    int child = openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (child >= 0) {
      removeEntries(child);
      close(child);
      unlinkat(fd, name.c_str(), AT_REMOVEDIR);
    } else {
      unlinkat(fd, name.c_str(), 0);
    }
  }
}

}  // namespace

void removeNativeTree(const std::string& path) {
  int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    unlink(path.c_str());
    return;
  }
  removeEntries(fd);
  close(fd);
  rmdir(path.c_str());
}
