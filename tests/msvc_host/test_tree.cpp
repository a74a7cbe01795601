// The test host's tree.
#include "test_tree.h"

#include "host_monitor.h"
#include "win32_declarations.h"

const TreeFile TREE_FILES[] = {
    {L"app one.exe", 1234, true},
    {L"notes.txt", 10, false},
    {L"Ελληνικά\\βιβλιοθήκη.dll", 4096, true},
    {L"Ελληνικά\\σημείωση.txt", 7, false},
    {L"漢字 フォルダ\\設定.exe", 0, true},
    {L"漢字 フォルダ\\資料 二.dll", 70000, true},
    {L"漢字 フォルダ\\deep\\er\\core lib.dll", 65537, true},
    {L"漢字 フォルダ\\deep\\read me.md", 3, false},
    {L"plain\\tool.exe.txt", 5, false},
};
const size_t TREE_FILE_COUNT = countOf(TREE_FILES);

namespace {

const wchar_t* const TREE_FOLDERS[] = {
    L"Ελληνικά", L"漢字 フォルダ", L"漢字 フォルダ\\deep", L"漢字 フォルダ\\deep\\er",
    L"plain",    L"empty folder",
};

// Appends value in decimal.
void appendNumber(WidePath* path, uint32_t value) {
  wchar_t digits[12];
  int i = 11;
  digits[i] = 0;
  do {
    digits[--i] = wchar_t(L'0' + value % 10);
    value /= 10;
  } while (value != 0);
  path->append(digits + i);
}

bool writeFile(const wchar_t* path, size_t index, uint32_t size) {
  HANDLE file = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  uint8_t chunk[1024];
  bool written = true;
  for (uint32_t offset = 0; offset < size && written;) {
    DWORD part = size - offset < sizeof chunk ? size - offset : DWORD(sizeof chunk);
    for (DWORD j = 0; j < part; ++j) chunk[j] = uint8_t(31 * index + offset + j);
    DWORD done = 0;
    written = WriteFile(file, chunk, part, &done, nullptr) != 0 && done == part;
    offset += part;
  }
  CloseHandle(file);
  return written;
}

// Removes the contents of folder (a path the caller may extend), then the folder itself.
void removeFolder(WidePath* folder) {
  size_t length = folder->length();
  WIN32_FIND_DATAW entry;
  folder->join(L"*");
  HANDLE find = FindFirstFileW(folder->text(), &entry);
  folder->truncate(length);
  if (find != INVALID_HANDLE_VALUE) {
    do {
      const wchar_t* name = entry.cFileName;
      if (name[0] == L'.' && (name[1] == 0 || (name[1] == L'.' && name[2] == 0))) continue;
      folder->join(name);
      bool directory = (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
      bool link = (entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
      SetFileAttributesW(folder->text(), FILE_ATTRIBUTE_NORMAL);
      if (directory && !link) {
        removeFolder(folder);
      } else if (directory) {
        RemoveDirectoryW(folder->text());
      } else {
        DeleteFileW(folder->text());
      }
      folder->truncate(length);
    } while (FindNextFileW(find, &entry));
    FindClose(find);
  }
  RemoveDirectoryW(folder->text());
}

}  // namespace

bool TestTree::create() {
  wchar_t temp[MAX_PATH + 1];
  DWORD length = GetTempPathW(MAX_PATH + 1, temp);
  if (length == 0 || length > MAX_PATH) {
    monitorFail("GetTempPathW failed (error %lu)", GetLastError());
    return false;
  }
  folder_ = WidePath(temp);
  folder_.join(L"msvc-host-");
  appendNumber(&folder_, GetCurrentProcessId());
  folder_.append(L"-");
  appendNumber(&folder_, GetTickCount());
  root_ = folder_;
  root_.join(L"tree with spaces");
  if (!CreateDirectoryW(folder_.text(), nullptr) || !CreateDirectoryW(root_.text(), nullptr)) {
    monitorFail("cannot make the test folder \"%S\" (error %lu)", folder_.text(), GetLastError());
    return false;
  }
  for (const wchar_t* relative : TREE_FOLDERS) {
    WidePath path = root_;
    if (!path.join(relative) || !CreateDirectoryW(path.text(), nullptr)) {
      monitorFail("cannot make the test folder \"%S\" (error %lu)", path.text(), GetLastError());
      return false;
    }
  }
  for (size_t i = 0; i < TREE_FILE_COUNT; ++i) {
    WidePath path = filePath(i);
    if (!writeFile(path.text(), i, TREE_FILES[i].size)) {
      monitorFail("cannot write the test file \"%S\" (error %lu)", path.text(), GetLastError());
      return false;
    }
  }
  return true;
}

void TestTree::remove() {
  if (folder_.length() == 0) return;
  WidePath folder = folder_;
  removeFolder(&folder);
}

WidePath TestTree::filePath(size_t index) const {
  WidePath path = root_;
  path.join(TREE_FILES[index].relativePath);
  return path;
}
