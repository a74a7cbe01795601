// Deleting a cache directory tree on a real disk of the windows build: a junction inside the
// tree to a directory outside it is removed as a link (or, where the system cannot remove it,
// left), and the directory it points to keeps its files. Windows makes the junction itself;
// Wine, whose Windows side cannot make one, is asked for a Unix symbolic link, which it lists as
// a directory reparse point.
#include <gtest/gtest.h>
#include <windows.h>
#include <winioctl.h>

#include <cstring>
#include <string>
#include <vector>

#include "fscommon/common/directory_tree.h"
#include "platform/platform.h"
#include "support/temp_directory.h"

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

// Makes the directory link a junction to target with FSCTL_SET_REPARSE_POINT.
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

// Under Wine: a Unix symbolic link at link to target, made by the Unix ln command.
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

bool exists(const std::u16string& path) {
  return GetFileAttributesW(wide(path)) != INVALID_FILE_ATTRIBUTES;
}

TEST(Win32DirectoryTree, JunctionOutOfTheTreeIsNotFollowed) {
  TempDirectory temp;
  ASSERT_TRUE(temp.ok());
  ASSERT_TRUE(temp.makeDir(u"outside"));
  ASSERT_TRUE(temp.writeFile(u"outside\\keep.txt", "precious"));
  ASSERT_TRUE(temp.makeDir(u"outside\\inner"));
  ASSERT_TRUE(temp.writeFile(u"outside\\inner\\keep2.txt", "also precious"));
  ASSERT_TRUE(temp.makeDir(u"cache"));
  ASSERT_TRUE(temp.writeFile(u"cache\\fsc_dir.dat", "table"));
  std::u16string link = temp.join(u"cache\\docs");
  bool junction = makeJunction(link, temp.join(u"outside"));
  ASSERT_TRUE(junction || makeWineLink(link, temp.join(u"outside"))) << "no directory link could be made";
  DWORD attributes = GetFileAttributesW(wide(link));
  ASSERT_NE(attributes, INVALID_FILE_ATTRIBUTES);
  ASSERT_NE(attributes & FILE_ATTRIBUTE_REPARSE_POINT, 0u) << "the link is not listed as a reparse point";

  std::string narrow;
  ASSERT_TRUE(systemPlatform().toNarrow(temp.join(u"cache").c_str(), &narrow));
  bool removed = removeDirectoryTree(narrow.c_str());

  EXPECT_TRUE(exists(temp.join(u"outside\\keep.txt")));
  EXPECT_TRUE(exists(temp.join(u"outside\\inner\\keep2.txt")));
  EXPECT_FALSE(exists(temp.join(u"cache\\fsc_dir.dat")));
  if (junction) {
    EXPECT_TRUE(removed);  // Windows removes a junction as an empty directory entry
    EXPECT_FALSE(exists(temp.join(u"cache")));
  } else {
    // Wine 8 refuses to remove a Unix link to a directory that is not empty (it looks through
    // it), so the link, and with it the tree's directory, stays.
    EXPECT_EQ(removed, !exists(link));
  }
}

}  // namespace
