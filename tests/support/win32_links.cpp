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

namespace {

// Whether a listing shows an entry at path (Wine answers no attributes for a FIFO, but lists it).
bool listed(const std::u16string& path) {
  WIN32_FIND_DATAW found;
  HANDLE find = FindFirstFileW(wide(path), &found);
  if (find == INVALID_HANDLE_VALUE) return false;
  FindClose(find);
  return true;
}

// Under Wine: runs the Unix program with the Unix forms of the paths as its arguments and waits
// until made (a Windows path) appears; false when not running under Wine or it did not appear.
bool runUnixMaking(const char* program, const std::vector<std::u16string>& paths,
                   const std::u16string& made) {
  UnixNameFunction unixName = wineUnixName();
  if (unixName == nullptr) return false;
  std::string command = program;
  bool ok = true;
  for (const std::u16string& path : paths) {
    char* unixPath = unixName(wide(path));
    // Wine hands a Unix program its arguments split at blanks, without quoting.
    ok = ok && unixPath != nullptr && std::strchr(unixPath, ' ') == nullptr;
    if (unixPath != nullptr) command += std::string(" ") + unixPath;
    HeapFree(GetProcessHeap(), 0, unixPath);
  }
  if (!ok) return false;
  std::wstring commandLine(command.begin(), command.end());
  std::wstring image = L"Z:" + std::wstring(command.begin(), command.begin() + command.find(' '));
  for (wchar_t& unit : image)
    if (unit == L'/') unit = L'\\';
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  bool appeared = false;
  // Wine starts a Unix program without a process handle to wait on: what it makes is looked for
  // until it appears.
  if (CreateProcessW(image.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                     &process)) {
    for (int waited = 0; waited < 10000 && !appeared; waited += 50) {
      appeared = listed(made);
      if (!appeared) Sleep(50);
    }
    if (process.hThread) CloseHandle(process.hThread);
    if (process.hProcess) CloseHandle(process.hProcess);
  }
  return appeared;
}

}  // namespace

bool makeWineLink(const std::u16string& link, const std::u16string& target) {
  return runUnixMaking("/bin/ln -s", {target, link}, link);
}

bool makeWineFifo(const std::u16string& path) {
  return runUnixMaking("/usr/bin/mkfifo", {path}, path);
}

bool moveEntry(const std::u16string& from, const std::u16string& to) {
  if (wineUnixName() != nullptr) return runUnixMaking("/bin/mv -T", {from, to}, to);
  return MoveFileExW(wide(from), wide(to), 0) != FALSE;
}

bool makeDirectoryLink(const std::u16string& link, const std::u16string& target) {
  return makeJunction(link, target) || makeWineLink(link, target);
}
