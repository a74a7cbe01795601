// Windows has real drive letters: the native build's drive map does not exist here.
#include "platform/drive_map.h"
#include "platform/platform.h"

// Drive letters belong to Windows here, so the three mapping calls refuse without touching their
// arguments, while the two form conversions widen narrow text through systemPlatform() and, for a
// path, make it absolute.
bool setDriveMapping(char16_t letter, const std::string& nativeRoot) {
  return false;
}

bool removeDriveMapping(char16_t letter) {
  return false;
}

bool driveMapping(char16_t letter, std::string* nativeRoot) {
  return false;
}

bool windowsFormPath(const std::string& nativePath, std::u16string* path) {
  std::u16string wide;
  char16_t absolute[FS_MAX_PATH];
  Platform& platform = systemPlatform();
  // Any failure here leaves *path unchanged.
  if (!path || !platform.toWide(nativePath.c_str(), &wide) ||
      !platform.fullPath(wide.c_str(), absolute, FS_MAX_PATH))
    return false;
  *path = absolute;
  return true;
}

bool windowsFormName(const std::string& nativeName, std::u16string* name) {
  return name && systemPlatform().toWide(nativeName.c_str(), name);
}
