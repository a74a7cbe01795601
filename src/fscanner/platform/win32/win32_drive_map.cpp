// Windows has real drive letters: the native build's drive map does not exist here.
#include "platform/drive_map.h"

bool setDriveMapping(char16_t letter, const std::string& nativeRoot) {
  return false;
}

bool removeDriveMapping(char16_t letter) {
  return false;
}

bool driveMapping(char16_t letter, std::string* nativeRoot) {
  return false;
}
