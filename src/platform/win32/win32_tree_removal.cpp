// Deleting a directory tree on Windows without ever leaving it. Each directory being emptied is
// held open without delete sharing, so nobody can rename or replace it meanwhile, and is listed
// through that handle; each entry is opened without following a reparse point, checked to stand
// where the listing says (where the system follows a link instead of opening it, the link is
// left alone) and deleted through its own handle: a link goes as a link, its target untouched.
#include <windows.h>

#include <string>
#include <vector>

#include "platform/system_platform.h"
#include "platform/win32/win32_security.h"
#include "platform/win32/win32_text.h"

namespace {

struct Entry {
  std::wstring name;
  DWORD attributes;
};

// Opens path for deleting it (and for listing it when it is a directory), not following a
// reparse point, shared for reading and writing but not for deleting.
HANDLE openForRemoval(const std::wstring& path, bool directory) {
  DWORD access = DELETE | FILE_READ_ATTRIBUTES | SYNCHRONIZE | (directory ? FILE_LIST_DIRECTORY : 0);
  return CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                     FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
}

// The entries of the directory open as handle, read through the handle ("." and ".." left out).
std::vector<Entry> entriesOf(HANDLE handle) {
  std::vector<Entry> entries;
  std::vector<LONGLONG> buffer(8192);  // 64 KiB, aligned for the records
  FILE_INFO_BY_HANDLE_CLASS request = FileIdBothDirectoryRestartInfo;
  while (GetFileInformationByHandleEx(handle, request, buffer.data(),
                                      static_cast<DWORD>(buffer.size() * sizeof(LONGLONG)))) {
    request = FileIdBothDirectoryInfo;
    const BYTE* at = reinterpret_cast<const BYTE*>(buffer.data());
    for (;;) {
      const FILE_ID_BOTH_DIR_INFO* info = reinterpret_cast<const FILE_ID_BOTH_DIR_INFO*>(at);
      std::wstring name(info->FileName, info->FileNameLength / sizeof(wchar_t));
      if (name != L"." && name != L"..") entries.push_back(Entry{name, info->FileAttributes});
      if (info->NextEntryOffset == 0) break;
      at += info->NextEntryOffset;
    }
  }
  return entries;
}

bool deleteByHandle(HANDLE handle) {
  FILE_DISPOSITION_INFO disposition = {TRUE};
  return SetFileInformationByHandle(handle, FileDispositionInfo, &disposition, sizeof disposition) != FALSE;
}

void emptyHeld(HANDLE directory, const std::wstring& path, const std::wstring& finalPath);

// Deletes the entry name of the held directory at path (final path finalPath).
void removeEntry(const std::wstring& path, const std::wstring& finalPath, const Entry& entry) {
  std::wstring child = path + L"\\" + entry.name;
  bool listed =
      (entry.attributes & FILE_ATTRIBUTE_DIRECTORY) && !(entry.attributes & FILE_ATTRIBUTE_REPARSE_POINT);
  HANDLE handle = openForRemoval(child, listed);
  if (handle == INVALID_HANDLE_VALUE) return;
  BY_HANDLE_FILE_INFORMATION info;
  if (handleStandsAt(handle, finalPath, entry.name) && GetFileInformationByHandle(handle, &info)) {
    bool link = (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
    if (!link && (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
      emptyHeld(handle, child, finalPathOf(handle));
    deleteByHandle(handle);
  }
  CloseHandle(handle);
}

// Deletes what the held directory at path holds, but for names beginning with '.' and entries
// whose path would reach FS_MAX_PATH units.
void emptyHeld(HANDLE directory, const std::wstring& path, const std::wstring& finalPath) {
  for (const Entry& entry : entriesOf(directory)) {
    if (entry.name[0] == L'.' || path.size() + 1 + entry.name.size() >= FS_MAX_PATH) continue;
    removeEntry(path, finalPath, entry);
  }
}

}  // namespace

bool SystemPlatform::deleteTree(const char16_t* directory) {
  if (!directory) return false;
  std::wstring path(asWide(directory));
  DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_REPARSE_POINT) ||
      !(attributes & FILE_ATTRIBUTE_DIRECTORY))
    return false;
  HANDLE handle = openForRemoval(path, /*directory=*/true);
  if (handle == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION info;
  bool removed = false;
  if (GetFileInformationByHandle(handle, &info) && !(info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) &&
      (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
    emptyHeld(handle, path, finalPathOf(handle));
    removed = deleteByHandle(handle);
  }
  CloseHandle(handle);
  return removed && GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES;
}
