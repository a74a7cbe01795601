// System folders: SHGetFolderPathW loaded at run time from "shell32.dll" or "shfolder.dll",
// GetWindowsDirectoryW and GetSystemDirectoryW.
#include <windows.h>

#include "platform/system_platform.h"
#include "platform/win32/win32_text.h"

namespace {

typedef HRESULT(WINAPI* GetFolderPathFn)(HWND, int, HANDLE, DWORD, LPWSTR);

// Asks one library's SHGetFolderPathW; false when the library or function is missing or the
// call fails.
bool folderFrom(const char* library, int csidl, std::u16string* path) {
  HMODULE module = LoadLibraryA(library);
  if (!module) return false;
  GetFolderPathFn getFolderPath = reinterpret_cast<GetFolderPathFn>(
      reinterpret_cast<void (*)()>(GetProcAddress(module, "SHGetFolderPathW")));
  wchar_t buffer[MAX_PATH] = {};
  bool ok = getFolderPath && getFolderPath(nullptr, csidl, nullptr, 0 /* SHGFP_TYPE_CURRENT */, buffer) >= 0;
  FreeLibrary(module);
  if (ok) *path = asUtf16(buffer);
  return ok;
}

}  // namespace

bool SystemPlatform::folderPath(int csidl, std::u16string* path) {
  return path && (folderFrom("shell32.dll", csidl, path) || folderFrom("shfolder.dll", csidl, path));
}

bool SystemPlatform::windowsDirectory(std::u16string* path) {
  wchar_t buffer[FS_MAX_PATH] = {};
  UINT length = GetWindowsDirectoryW(buffer, FS_MAX_PATH);
  if (!path || length == 0 || length >= FS_MAX_PATH) return false;
  *path = asUtf16(buffer);
  return true;
}

bool SystemPlatform::systemDirectory(std::u16string* path) {
  wchar_t buffer[FS_MAX_PATH] = {};
  UINT length = GetSystemDirectoryW(buffer, FS_MAX_PATH);
  if (!path || length == 0 || length >= FS_MAX_PATH) return false;
  *path = asUtf16(buffer);
  return true;
}
