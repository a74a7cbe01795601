// fs_isValidPath and openWalkRoot: whether a root can be walked (a drive root, or an existing
// directory that is not a reparse point), and the root opened for its walk by the same check.
#include "base/text_basic.h"
#include "host/failure_messages.h"
#include "host/trace.h"
#include "platform/platform.h"
#include "walk/fs_build.h"

namespace {

// Removes one trailing backslash of path in place (none of a drive root's).
void stripTrailingBackslash(char16_t* path) {
  size_t length = textLength(path);
  bool driveRoot = length == 3 && path[1] == u':' && path[0] != u'0';
  if (!driveRoot && length > 0 && path[length - 1] == u'\\') path[length - 1] = 0;
}

}  // namespace

bool openWalkRoot(char16_t* path, DirectoryHandle* root) {
  CcLogWrapper* log = getCcLogFs();
  if (path == nullptr) {
    FS_TRACE(log, MAX, "fs_isValidPath", "fs_isValidPath - path name specified is null\n");
    return false;
  }
  stripTrailingBackslash(path);
  Platform& platform = currentPlatform();
  FsDirectory* opened = nullptr;
  FsFindResult found = platform.openRootDirectory(path, &opened);
  if (found.status == FsFindStatus::Ok) {
    *root = shareDirectory(platform, opened);
    return true;
  }
  // A link, a junction or a file there is no error of the disk: the caller says what it is.
  if (found.status != FsFindStatus::Refused) {
    FS_TRACE(log, MAX, "fs_isValidPath", FS_MSG_VALID_PATH_NOT_OPENED, found.code, path);
  }
  return false;
}

bool fs_isValidPath(char16_t* path) {
  if (path != nullptr) {
    // A drive root answers without touching the disk; "0:\" is no drive.
    size_t length = textLength(path);
    if (length == 3 && path[1] == u':' && path[2] == u'\\' && path[0] != u'0') return true;
  }
  DirectoryHandle root;
  return openWalkRoot(path, &root);
}
