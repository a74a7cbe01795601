// Directory and file links for the Windows build's tests.
#include "support/win32_links.h"

#include <windows.h>
#include <winioctl.h>

#include <cstring>
#include <vector>

namespace {

constexpr DWORD MOUNT_POINT_TAG = 0xA0000003;  // IO_REPARSE_TAG_MOUNT_POINT

using UnixNameFunction = char* (*)(const wchar_t*);

// Wine's conversion of a Windows path to its Unix form; null when not running under Wine.
UnixNameFunction wineUnixName() {
  HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
  if (kernel == nullptr) return nullptr;
  void* address = reinterpret_cast<void*>(GetProcAddress(kernel, "wine_get_unix_file_name"));
  return reinterpret_cast<UnixNameFunction>(address);
}

const wchar_t* wide(const std::u16string& text) {
  return reinterpret_cast<const wchar_t*>(text.c_str());
}

}  // namespace

bool makeJunction(const std::u16string& link, const std::u16string& target) {
  if (!CreateDirectoryW(wide(link), nullptr)) return false;
  HANDLE handle = CreateFileW(wide(link), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                              FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  bool made = false;
  if (handle != INVALID_HANDLE_VALUE) {
    std::u16string substitute = u"\\??\\" + target;
    WORD substituteBytes = static_cast<WORD>(substitute.size() * 2);
    // Tag, data length, reserved; then substitute offset and length, print offset and length,
    // and the two names (the print name empty), each with its terminator.
    std::vector<BYTE> buffer(8 + 8 + substituteBytes + 4, 0);
    WORD dataLength = static_cast<WORD>(8 + substituteBytes + 4);
    std::memcpy(&buffer[0], &MOUNT_POINT_TAG, 4);
    std::memcpy(&buffer[4], &dataLength, 2);
    WORD fields[4] = {0, substituteBytes, static_cast<WORD>(substituteBytes + 2), 0};
    std::memcpy(&buffer[8], fields, sizeof fields);
    std::memcpy(&buffer[16], substitute.c_str(), substituteBytes);
    DWORD returned = 0;
    made = DeviceIoControl(handle, FSCTL_SET_REPARSE_POINT, buffer.data(), static_cast<DWORD>(buffer.size()),
                           nullptr, 0, &returned, nullptr) != FALSE;
    CloseHandle(handle);
  }
  if (!made) RemoveDirectoryW(wide(link));
  return made;
}

bool makeWineLink(const std::u16string& link, const std::u16string& target) {
  UnixNameFunction unixName = wineUnixName();
  if (unixName == nullptr) return false;
  char* unixTarget = unixName(wide(target));
  char* unixLink = unixName(wide(link));
  bool made = false;
  if (unixTarget && unixLink && !std::strchr(unixTarget, ' ') && !std::strchr(unixLink, ' ')) {
    // Wine hands a Unix program its arguments split at blanks, without quoting.
    std::string command = std::string("ln -s ") + unixTarget + " " + unixLink;
    std::wstring commandLine(command.begin(), command.end());
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    // Wine starts a Unix program without a process handle to wait on: the link is looked for
    // until it appears.
    if (CreateProcessW(L"Z:\\bin\\ln", &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                       &startup, &process)) {
      for (int waited = 0; waited < 10000 && !made; waited += 50) {
        made = GetFileAttributesW(wide(link)) != INVALID_FILE_ATTRIBUTES;
        if (!made) Sleep(50);
      }
      if (process.hThread) CloseHandle(process.hThread);
      if (process.hProcess) CloseHandle(process.hProcess);
    }
  }
  HeapFree(GetProcessHeap(), 0, unixTarget);
  HeapFree(GetProcessHeap(), 0, unixLink);
  return made;
}

bool makeDirectoryLink(const std::u16string& link, const std::u16string& target) {
  return makeJunction(link, target) || makeWineLink(link, target);
}
