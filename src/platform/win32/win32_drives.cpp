// Drives through GetLogicalDriveStringsW, GetDriveTypeW and GetVolumeInformationW.
#include <windows.h>

#include <vector>

#include "platform/system_platform.h"
#include "platform/win32/win32_text.h"

// Lists the drive roots and answers questions about one root straight from the Windows API,
// keeping no state between calls.
std::vector<std::u16string> SystemPlatform::logicalDriveRoots() {
  std::vector<std::u16string> roots;
  DWORD length = GetLogicalDriveStringsW(0, nullptr);
  if (length == 0) return roots;
  std::vector<wchar_t> buffer(length + 1, 0);
  DWORD written = GetLogicalDriveStringsW(length, buffer.data());
  // A drive added between the two calls can outgrow the buffer; the answer is then an empty list.
  if (written == 0 || written > length) return roots;
  for (const wchar_t* root = buffer.data(); *root; root += wcslen(root) + 1)
    roots.emplace_back(asUtf16(root));
  return roots;
}

FsDriveType SystemPlatform::driveType(const char16_t* root) {
  // A null root would ask about the current drive; the seam's callers always name one.
  return root ? static_cast<FsDriveType>(GetDriveTypeW(asWide(root))) : FS_DRIVE_NO_ROOT_DIR;
}

bool SystemPlatform::volumeFileSystem(const char16_t* root, std::u16string* name) {
  wchar_t volumeName[FS_MAX_PATH] = {};
  wchar_t fileSystem[FS_MAX_PATH] = {};
  if (!root || !name ||
      !GetVolumeInformationW(asWide(root), volumeName, FS_MAX_PATH, nullptr, nullptr, nullptr, fileSystem,
                             FS_MAX_PATH))
    return false;
  *name = asUtf16(fileSystem);
  return true;
}
