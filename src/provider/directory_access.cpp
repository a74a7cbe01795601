// A cache directory's own access rights and the administrator check.
#include "provider/directory_access.h"

#include "platform/platform.h"

bool setDirectoryAccess(const char16_t* directory, uint32_t administratorsRights, uint32_t userRights,
                        bool inheritByFiles, const char16_t* userName) {
  if (directory == nullptr || (administratorsRights == 0 && userRights == 0)) return false;
  // The platform call receives only the directory and the account, so any rights it could not be
  // told about are refused here: full access for the user with 0 for administrators, for example.
  if (administratorsRights != FS_FULL_ACCESS || userRights != FS_FULL_ACCESS || inheritByFiles) return false;
  return currentPlatform().applyDirectoryAccess(directory, userName);
}

bool isAdministrator() {
  return currentPlatform().isAdministrator();
}
