// The per-user cache directory below the configured home directory.
#include "provider/user_cache_dir.h"

#include <string>

#include "base/text_basic.h"
#include "host/failure_messages.h"
#include "host/trace.h"
#include "host/zytm.h"
#include "platform/platform.h"

namespace {

// The rc of the creation failure message: the platform answers no error code of its own.
constexpr int UNKNOWN_ERROR = -1;

}  // namespace

char16_t* getUserCacheDir(const char16_t* basePath, const char16_t* userName, bool create) {
  CcLogWrapper* log = getCcLogFs();
  Platform& platform = currentPlatform();
  if (basePath == nullptr) return nullptr;
  const char16_t* accountName = userName;  // null: the calling user, as the platform knows it
  std::u16string currentUser;
  if (userName == nullptr) {
    if (!platform.currentUserName(&currentUser)) {
      FS_TRACE(log, MAX, __FUNCTION__, FS_MSG_USER_NAME_FAILED);
      FS_TRACE(log, MAX, __FUNCTION__, "::common - unable to determine the current user name.\n");
      return nullptr;
    }
    userName = currentUser.c_str();
  }
  FS_TRACE(log, MAX, __FUNCTION__, "::common - user name is '%S'\n", userName);

  size_t baseUnits = textLength(basePath);
  size_t units = baseUnits + textLength(userName) + 4;  // '\', "__", terminator
  char16_t* path = static_cast<char16_t*>(zytm_malloc(units * sizeof(char16_t)));
  if (path == nullptr) return nullptr;
  std::u16string full(basePath);
  if (baseUnits == 0 || basePath[baseUnits - 1] != u'\\') full += u'\\';
  if (create) platform.createDirectory(full.c_str());  // the home may exist or be made elsewhere

  full += u"__";
  full += userName;
  textCopy(path, full.c_str());
  FS_TRACE(log, MAX, __FUNCTION__, "::common - full cache path name is '%S'\n", path);

  // The user's directory gets its rights in the same step that makes it (full control for the
  // user and the administrators, nobody else), so nobody can reach it in between. One that
  // already stands there is left as it is: the cache checks it before it uses it.
  if (create && platform.createPrivateDirectory(path, accountName) == FsCreateDirResult::Failed) {
    FS_TRACE(log, MAX, __FUNCTION__, FS_MSG_CACHE_DIRECTORY_FAILED, UNKNOWN_ERROR);
    zytm_free(path);
    return nullptr;
  }
  return path;
}
