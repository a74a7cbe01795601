// Open directories of the Win32 layer. A walk's root is looked up in its parent (opened from the
// path as given) and opened relative to it; every directory below is opened relative to its
// parent's handle (NtOpenFile with the parent as root directory and FILE_OPEN_REPARSE_POINT, so
// that a junction is opened as itself, never followed), then checked against the entry its
// parent's listing gave: a directory, no reparse point, the same file ID.
#include <windows.h>

#include <string>

#include "platform/system_platform.h"
#include "platform/win32/win32_directory.h"
#include "platform/win32/win32_nt.h"
#include "platform/win32/win32_text.h"

namespace {

constexpr ACCESS_MASK DIRECTORY_ACCESS = FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES | SYNCHRONIZE;

FsFindResult answer(FsFindStatus status, uint32_t code = 0) {
  FsFindResult result;
  result.status = status;
  result.code = code;
  return result;
}

FsFindResult ntFailure(NTSTATUS status) {
  uint32_t code = RtlNtStatusToDosError(status);
  if (status == NT_STATUS_SHARING_VIOLATION) return answer(FsFindStatus::SharingViolation, code);
  if (ntNameAbsent(status) || status == NT_STATUS_NOT_A_DIRECTORY)
    return answer(FsFindStatus::NotFound, code);
  return answer(FsFindStatus::Other, code);
}

FsFindResult lastErrorFailure() {
  DWORD error = GetLastError();
  if (error == ERROR_SHARING_VIOLATION) return answer(FsFindStatus::SharingViolation, error);
  if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
    return answer(FsFindStatus::NotFound, error);
  return answer(FsFindStatus::Other, error);
}

// Opens the directory at path as the path leads (links on the way followed).
FsFindResult openByPath(const std::u16string& path, FsDirectory** directory) {
  HANDLE handle = CreateFileW(asWide(path.c_str()), DIRECTORY_ACCESS,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                              FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return lastErrorFailure();
  uint64_t volume = 0, file = 0;
  DWORD attributes = 0;
  if (!handleIdentity(handle, &volume, &file, &attributes) || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    CloseHandle(handle);
    return answer(FsFindStatus::Refused, ERROR_DIRECTORY);
  }
  *directory = new FsDirectory{handle};
  return answer(FsFindStatus::Ok);
}

// The entry name of the open directory as its listing gives it (attributes and file ID).
FsFindResult lookUp(FsDirectory* directory, const std::u16string& name, DWORD* attributes, uint64_t* file) {
  alignas(8) unsigned char buffer[sizeof(FILE_ID_BOTH_DIR_INFO) + 512 * sizeof(wchar_t)];
  UNICODE_STRING mask;
  mask.Buffer = reinterpret_cast<PWSTR>(const_cast<char16_t*>(name.c_str()));
  mask.Length = static_cast<USHORT>(name.size() * sizeof(wchar_t));
  mask.MaximumLength = mask.Length;
  IO_STATUS_BLOCK io;
  NTSTATUS status = NtQueryDirectoryFile(directory->handle, nullptr, nullptr, nullptr, &io, buffer,
                                         sizeof buffer, FileIdBothDirectoryInformation, TRUE, &mask, TRUE);
  if (status == NT_STATUS_NO_MORE_FILES) return answer(FsFindStatus::NotFound, ERROR_FILE_NOT_FOUND);
  if (status < 0) return ntFailure(status);
  const FILE_ID_BOTH_DIR_INFO* entry = reinterpret_cast<const FILE_ID_BOTH_DIR_INFO*>(buffer);
  *attributes = entry->FileAttributes;
  *file = static_cast<uint64_t>(entry->FileId.QuadPart);
  return answer(FsFindStatus::Ok);
}

// Splits an absolute path into its parent and last component; false for a drive root or a UNC
// share, which have no parent to be looked up in.
bool splitLast(const std::u16string& path, std::u16string* parent, std::u16string* leaf) {
  if (path.size() >= 2 && path.size() <= 3 && path[1] == u':') return false;
  size_t cut = path.find_last_of(u'\\');
  if (cut == std::u16string::npos || cut == 0 || cut + 1 >= path.size()) return false;
  if (path.compare(0, 2, u"\\\\") == 0) {
    size_t server = path.find(u'\\', 2);
    if (server == std::u16string::npos || path.find(u'\\', server + 1) == std::u16string::npos) return false;
  }
  *parent = path.substr(0, cut);
  if (parent->size() == 2 && (*parent)[1] == u':') *parent += u'\\';
  *leaf = path.substr(cut + 1);
  return true;
}

}  // namespace

FsFindResult SystemPlatform::openRootDirectory(const char16_t* path, FsDirectory** directory) {
  *directory = nullptr;
  if (!path || !*path) return answer(FsFindStatus::Other, ERROR_INVALID_PARAMETER);
  std::u16string full(path), parentPath, leaf;
  // A name ends a root's path, as Windows names no entry with an empty last component.
  if (full.size() > 3 && full.back() == u'\\') return answer(FsFindStatus::NotFound, ERROR_FILE_NOT_FOUND);
  if (!splitLast(full, &parentPath, &leaf)) return openByPath(full, directory);
  FsDirectory* parent = nullptr;
  FsFindResult opened = openByPath(parentPath, &parent);
  // A parent that is no directory leaves the root nowhere to be.
  if (opened.status == FsFindStatus::Refused) return answer(FsFindStatus::NotFound, ERROR_PATH_NOT_FOUND);
  if (opened.status != FsFindStatus::Ok) return opened;
  DWORD attributes = 0;
  FsFileId listed;
  FsFindResult found = lookUp(parent, leaf, &attributes, &listed.file);
  if (found.status == FsFindStatus::Ok) {
    if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
      found = answer(FsFindStatus::Refused, ERROR_DIRECTORY);
    } else {
      found = openChildDirectory(parent, leaf.c_str(), listed, directory);
      // What the parent listed a moment ago is what the root is: another kind of thing there
      // now is refused as a link at the root is.
      if (found.status == FsFindStatus::Changed) found.status = FsFindStatus::Refused;
    }
  }
  closeDirectory(parent);
  return found;
}

FsFindResult SystemPlatform::openChildDirectory(FsDirectory* parent, const char16_t* name,
                                                const FsFileId& listed, FsDirectory** child) {
  *child = nullptr;
  if (!parent || !name) return answer(FsFindStatus::Other, ERROR_INVALID_PARAMETER);
  HANDLE handle = nullptr;
  NTSTATUS status = openRelative(parent->handle, name, DIRECTORY_ACCESS,
                                 FILE_DIRECTORY_FILE | FILE_OPEN_FOR_BACKUP_INTENT, &handle);
  // A file where a directory was listed is a change; only a name that is gone is a directory gone.
  if (status == NT_STATUS_NOT_A_DIRECTORY)
    return answer(FsFindStatus::Changed, RtlNtStatusToDosError(status));
  if (status < 0) return ntFailure(status);
  uint64_t volume = 0, file = 0;
  DWORD attributes = 0;
  bool same = handleIdentity(handle, &volume, &file, &attributes) &&
              (attributes & FILE_ATTRIBUTE_DIRECTORY) && !(attributes & FILE_ATTRIBUTE_REPARSE_POINT) &&
              (listed.file == 0 || file == listed.file) && (listed.volume == 0 || volume == listed.volume);
  if (!same) {
    CloseHandle(handle);
    return answer(FsFindStatus::Changed, ERROR_DIRECTORY);
  }
  *child = new FsDirectory{handle};
  return answer(FsFindStatus::Ok);
}

void SystemPlatform::closeDirectory(FsDirectory* directory) {
  if (!directory) return;
  if (directory->handle != INVALID_HANDLE_VALUE) CloseHandle(directory->handle);
  delete directory;
}
