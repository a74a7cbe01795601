// The process-wide drive list of the file-information records.
#include "walk/fs_drive_list.h"

#include <string>

#include "base/text_compare.h"
#include "paths/drive_helper.h"

namespace {

DriveHelper& fileInfoDriveHelper() {
  // This helper is fully constructed while the list is still being built, so at process exit the
  // list is destroyed first.
  static DriveHelper helper;
  return helper;
}

DriveList buildList() {
  DriveList list;
  fileInfoDriveHelper().buildDriveList(list, mdAllDriveGroup);
  return list;
}

}  // namespace

const DriveList& fileInfoDriveList() {
  static const DriveList list = buildList();
  return list;
}

bool fileSystemIsFat(const char16_t* fsName) {
  return fsName != nullptr && compareNoCaseN(fsName, u"fat", 3) == 0;
}

bool isOnFatDrive(const char16_t* fullPath) {
  if (fullPath == nullptr) return false;
  std::u16string path(fullPath);
  size_t colon = path.find(u':');
  if (colon == std::u16string::npos) return false;
  // The colon is kept: "C:\a" has it at index 1, which gives the drive text "C:".
  std::u16string drive = path.substr(0, colon + 1);
  for (const DriveEntry& entry : fileInfoDriveList()) {
    if (entry.drive() == nullptr) continue;
    // A matching drive with another file system does not end the search, so a later entry for the
    // same drive can still answer true.
    if (compareText(entry.drive(), drive.c_str(), false) == 0 && fileSystemIsFat(entry.fsName())) return true;
  }
  return false;
}
