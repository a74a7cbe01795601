// The memory-mapped file of the Windows build: one read-write view over the whole file.
#include "platform/win32/win32_mmfile.h"

#include <windows.h>

#include <cstring>
#include <new>

#include "host/zytm.h"
#include "platform/mmfile_rules.h"
#include "platform/win32/win32_private_files.h"

static_assert(sizeof(wchar_t) == sizeof(char16_t), "Windows wide text is UTF-16");

AbstractMmFile* createMmFile(const char16_t* path) {
  if (path == nullptr) return nullptr;
  char16_t* copy = copyMmFilePath(path);
  if (copy == nullptr) return nullptr;
  AbstractMmFile* file = new (std::nothrow) Win32MmFile(copy);
  if (file == nullptr) zytm_free(copy);
  return file;
}

Win32MmFile::Win32MmFile(char16_t* path_) : MappedStream(path_) {}

Win32MmFile::~Win32MmFile() {
  if (file != nullptr) close();
}

void Win32MmFile::resetMembers() {
  file = nullptr;
  mapping = nullptr;
  resetStream();
}

// Table files are the user's own: a file made here gets an access list of the user and the
// administrators alone, and neither a create (which empties the file) nor an open goes through a
// reparse point or takes a file that has a second name or stands elsewhere than its path says.
bool Win32MmFile::openHandle(bool create) {
  HANDLE h = openPrivateFile(reinterpret_cast<const wchar_t*>(path), GENERIC_READ | GENERIC_WRITE, create,
                             FILE_ATTRIBUTE_NORMAL | FILE_FLAG_RANDOM_ACCESS);
  if (h == INVALID_HANDLE_VALUE) return false;
  file = h;
  return true;
}

bool Win32MmFile::create() {
  if (path == nullptr || file != nullptr) return false;
  if (!openHandle(/*create=*/true)) return false;
  startStream(0);
  return true;
}

bool Win32MmFile::open() {
  if (path == nullptr || file != nullptr) return false;
  if (!openHandle(/*create=*/false)) return false;
  DWORD high = 0;
  SetLastError(NO_ERROR);  // INVALID_FILE_SIZE is also a size; only the error tells them apart
  DWORD low = GetFileSize(file, &high);
  // A file the 32-bit positions cannot address is refused rather than read in part.
  if ((low == INVALID_FILE_SIZE && GetLastError() != NO_ERROR) || high != 0 || low > FS_MMFILE_MAX_SIZE) {
    CloseHandle(file);
    resetMembers();
    return false;
  }
  startStream(low);
  if (size == 0) return true;
  if (mapWhole()) return true;
  CloseHandle(file);
  resetMembers();
  return false;
}

bool Win32MmFile::mapWhole() {
  HANDLE m = CreateFileMappingW(file, nullptr, PAGE_READWRITE, static_cast<DWORD>(mappedSize >> 32),
                                static_cast<DWORD>(mappedSize), nullptr);
  if (m == nullptr) return false;
  void* v = MapViewOfFile(m, FILE_MAP_READ | FILE_MAP_WRITE, 0, 0, static_cast<SIZE_T>(mappedSize));
  if (v == nullptr) {
    CloseHandle(m);
    return false;
  }
  mapping = m;
  view = static_cast<uint8_t*>(v);
  return true;
}

bool Win32MmFile::unmap() {
  if (view != nullptr) {
    if (!UnmapViewOfFile(view)) return false;
    view = nullptr;
  }
  if (mapping != nullptr) {
    if (!CloseHandle(mapping)) return false;
    mapping = nullptr;
  }
  return true;
}

bool Win32MmFile::setFileLength(uint64_t length) {
  LONG high = static_cast<LONG>(length >> 32);
  SetLastError(NO_ERROR);
  DWORD low = SetFilePointer(file, static_cast<LONG>(length), &high, FILE_BEGIN);
  if (low == INVALID_SET_FILE_POINTER && GetLastError() != NO_ERROR) return false;
  return SetEndOfFile(file) != 0;
}

bool Win32MmFile::close() {
  if (file == nullptr) return false;
  unmap();
  // Only a file longer than its data is cut (the length is set only when it differs), as the
  // native build does.
  LARGE_INTEGER length;
  if (!GetFileSizeEx(file, &length) || static_cast<uint64_t>(length.QuadPart) != size) setFileLength(size);
  if (!CloseHandle(file)) return false;
  resetMembers();
  return true;
}

bool Win32MmFile::getSize(uint64_t* out) {
  if (file == nullptr || out == nullptr) return false;
  SetLastError(NO_ERROR);
  DWORD low = GetFileSize(file, nullptr);
  if (low == INVALID_FILE_SIZE && GetLastError() != NO_ERROR) return false;
  *out = low;
  return true;
}
