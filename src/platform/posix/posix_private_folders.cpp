// Private folders of the POSIX layer: creating a directory with its rights set through its own
// descriptor, and the check that no other user can change a folder or what its path leads to.
#include "platform/posix/posix_private_folders.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <deque>
#include <vector>

#include "platform/posix/posix_accounts.h"
#include "platform/posix/posix_drive_map.h"
#include "platform/posix/posix_private_group.h"
#include "platform/system_platform.h"
#include "platform/utf8_text.h"

namespace {

// Links followed on the way before the walk gives up (the kernel's own limit).
constexpr int MAX_LINKS = 40;

#ifdef O_PATH
// A folder on the way needs only to be searchable, not readable.
constexpr int WALK_FLAGS = O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
#else
constexpr int WALK_FLAGS = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
#endif

bool trustedOwner(uid_t owner) {
  return owner == 0 || owner == geteuid();
}

// Whether anybody but the folder's owner may write it: others, or a group that is not the
// owner's private group (folder_check.h).
bool othersMayWrite(const struct stat& st) {
  if (st.st_mode & S_IWOTH) return true;
  return (st.st_mode & S_IWGRP) != 0 && !isPrivateGroupOf(st.st_uid, st.st_gid);
}

// What is wrong with a folder on the way, None when nobody but root and the user can rename,
// delete or add its entries (a sticky folder, as /tmp, lets others add entries but not touch
// those of root or the user).
FsFolderProblem problemOnTheWay(const struct stat& st) {
  if (!trustedOwner(st.st_uid)) return FsFolderProblem::AncestorUnsafe;
  if ((st.st_mode & S_ISVTX) == 0 && othersMayWrite(st)) return FsFolderProblem::AncestorOthersCanWrite;
  return FsFolderProblem::None;
}

// The names of a path, without empty and "." names.
std::deque<std::string> namesOf(const std::string& path) {
  std::deque<std::string> names;
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    std::string name = path.substr(start, end - start);
    if (!name.empty() && name != ".") names.push_back(name);
    start = end + 1;
  }
  return names;
}

// One folder reached by the walk: its descriptor and its native path.
struct Step {
  int fd;
  std::string path;
};

class FolderWalk {
 public:
  ~FolderWalk() {
    for (const Step& step : steps_) close(step.fd);
  }
  FsFolderCheck run(const std::string& native);

 private:
  FsFolderCheck answer(FsFolderProblem problem, const std::string& where) const;
  bool startAtRoot();
  // Follows the link name of the current folder: its target's names go before pending.
  bool followLink(const std::string& name, std::deque<std::string>* pending);
  const Step& current() const { return steps_.back(); }
  std::string pathOf(const std::string& name) const {
    return current().path == "/" ? "/" + name : current().path + "/" + name;
  }

  std::vector<Step> steps_;
  std::string folder_;  // the folder asked about
  int links_ = 0;
};

FsFolderCheck FolderWalk::answer(FsFolderProblem problem, const std::string& where) const {
  FsFolderCheck check;
  check.problem = problem;
  if (problem == FsFolderProblem::None) return check;
  if (!nativeToWindowsPath(where, &check.where)) check.where = utf8ToUtf16(where, Utf8NameMapping::None);
  return check;
}

bool FolderWalk::startAtRoot() {
  for (const Step& step : steps_) close(step.fd);
  steps_.clear();
  int fd = open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  steps_.push_back(Step{fd, "/"});
  return true;
}

bool FolderWalk::followLink(const std::string& name, std::deque<std::string>* pending) {
  if (++links_ > MAX_LINKS) return false;
  std::vector<char> target(4096);
  ssize_t length = readlinkat(current().fd, name.c_str(), target.data(), target.size());
  if (length <= 0 || static_cast<size_t>(length) >= target.size()) return false;
  std::string text(target.data(), static_cast<size_t>(length));
  if (text[0] == '/' && !startAtRoot()) return false;
  std::deque<std::string> names = namesOf(text);
  pending->insert(pending->begin(), names.begin(), names.end());
  return true;
}

FsFolderCheck FolderWalk::run(const std::string& native) {
  folder_ = native;
  if (native.empty() || native[0] != '/' || !startAtRoot())
    return answer(FsFolderProblem::Unreadable, native);
  struct stat st;
  if (fstat(current().fd, &st) != 0) return answer(FsFolderProblem::Unreadable, "/");
  std::deque<std::string> pending = namesOf(native);
  if (pending.empty()) {  // the root itself
    if (!trustedOwner(st.st_uid)) return answer(FsFolderProblem::ForeignOwner, "/");
    return answer(othersMayWrite(st) ? FsFolderProblem::OthersCanWrite : FsFolderProblem::None, "/");
  }
  FsFolderProblem atRoot = problemOnTheWay(st);
  if (atRoot != FsFolderProblem::None) return answer(atRoot, "/");
  while (!pending.empty()) {
    std::string name = pending.front();
    pending.pop_front();
    bool last = pending.empty();
    if (name == "..") {
      if (steps_.size() > 1) {
        close(current().fd);
        steps_.pop_back();
      }
      if (last) return answer(FsFolderProblem::Unreadable, native);
      continue;
    }
    if (fstatat(current().fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
      bool missing = errno == ENOENT || errno == ENOTDIR;
      return answer(missing ? FsFolderProblem::Missing : FsFolderProblem::Unreadable, native);
    }
    std::string path = pathOf(name);
    if (S_ISLNK(st.st_mode)) {
      if (last) return answer(FsFolderProblem::Link, native);
      // The folder holding the link is safe, so only root or its owner could have made it.
      if (!trustedOwner(st.st_uid)) return answer(FsFolderProblem::AncestorUnsafe, path);
      if (!followLink(name, &pending)) return answer(FsFolderProblem::Unreadable, native);
      continue;
    }
    if (!S_ISDIR(st.st_mode)) {
      // Below something that is no folder, the folder cannot be.
      return answer(last ? FsFolderProblem::NotAFolder : FsFolderProblem::Missing, native);
    }
    if (last) {
      if (!trustedOwner(st.st_uid)) return answer(FsFolderProblem::ForeignOwner, native);
      if (othersMayWrite(st)) return answer(FsFolderProblem::OthersCanWrite, native);
      return answer(FsFolderProblem::None, native);
    }
    FsFolderProblem onTheWay = problemOnTheWay(st);
    if (onTheWay != FsFolderProblem::None) return answer(onTheWay, path);
    int fd = openat(current().fd, name.c_str(), WALK_FLAGS);
    struct stat opened;
    if (fd < 0 || fstat(fd, &opened) != 0 || opened.st_dev != st.st_dev || opened.st_ino != st.st_ino) {
      if (fd >= 0) close(fd);
      return answer(FsFolderProblem::Unreadable, native);  // changed under the walk
    }
    steps_.push_back(Step{fd, path});
  }
  return answer(FsFolderProblem::Unreadable, native);
}

}  // namespace

FsFolderCheck checkNativeFolder(const std::string& native) {
  FolderWalk walk;
  return walk.run(native);
}

int makePrivateDirectory(const std::string& native, uid_t owner, gid_t group) {
  if (mkdir(native.c_str(), S_IRWXU) != 0) return errno;
  int fd = open(native.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return errno;
  struct stat st;
  int error = 0;
  if (fstat(fd, &st) != 0) {
    error = errno;
  } else if (st.st_uid != geteuid()) {
    error = EPERM;  // not the directory made above: another took its place
  } else if (owner != st.st_uid && fchown(fd, owner, group) != 0) {
    error = errno;
  } else if (fchmod(fd, S_IRWXU) != 0) {
    error = errno;
  }
  close(fd);
  return error;
}

FsCreateDirResult SystemPlatform::createPrivateDirectory(const char16_t* path, const char16_t* userName) {
  std::string native;
  if (!path || !nativePath(path, &native)) return FsCreateDirResult::Failed;
  uid_t owner = geteuid();
  gid_t group = getegid();
  if (userName) {
    std::string narrow;
    struct passwd entry;
    std::vector<char> buffer;
    if (!toNarrow(userName, &narrow) || !passwordEntry(narrow.c_str(), &entry, &buffer))
      return FsCreateDirResult::Failed;
    if (geteuid() == 0) {
      owner = entry.pw_uid;
      group = entry.pw_gid;
    }
  }
  int error = makePrivateDirectory(native, owner, group);
  if (error == 0) return FsCreateDirResult::Created;
  return error == EEXIST ? FsCreateDirResult::AlreadyExists : FsCreateDirResult::Failed;
}

FsFolderCheck SystemPlatform::checkPrivateFolder(const char16_t* path) {
  std::string native;
  if (!path || !nativePath(path, &native)) {
    FsFolderCheck check;
    check.problem = FsFolderProblem::Missing;
    check.where = path ? path : u"";
    return check;
  }
  return checkNativeFolder(native);
}
