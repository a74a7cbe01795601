// fs_isValidPath: whether a root can be walked (a drive root, or an existing directory that is
// not a reparse point).
#include "base/text_basic.h"
#include "host/cclog.h"
#include "platform/platform.h"
#include "walk/fs_build.h"

bool fs_isValidPath(char16_t* path) {
  CcLogWrapper* log = getCcLogFs();
  if (path == nullptr) {
    log->traceMAX(__LINE__, __FILE__, "fs_isValidPath", "fs_isValidPath - path name specified is null\n");
    return false;
  }
  size_t length = textLength(path);
  // A drive root answers without touching the disk; "0:\" is no drive.
  if (length == 3 && path[1] == u':' && path[2] == u'\\' && path[0] != u'0') return true;
  if (length > 0 && path[length - 1] == u'\\') path[length - 1] = 0;
  Platform& platform = currentPlatform();
  FsFindData data;
  FsFindHandle* handle = nullptr;
  FsFindResult found = platform.findFirst(path, &data, &handle);
  if (found.status != FsFindStatus::Ok) {
    log->traceMAX(__LINE__, __FILE__, "fs_isValidPath",
                  "fs_isValidPath - invalid file handle. Error %u opening '%S' path\n", found.code, path);
    return false;
  }
  platform.findClose(handle);
  return (data.attributes & FS_ATTR_DIRECTORY) != 0 && (data.attributes & FS_ATTR_REPARSE_POINT) == 0;
}
