// The memory-mapped file of the Windows build: one read-write view over the whole file.
#include "platform/win32/win32_mmfile.h"

#include <windows.h>

#include <cstring>
#include <new>

#include "host/zytm.h"
#include "platform/mmfile_rules.h"

static_assert(sizeof(wchar_t) == sizeof(char16_t), "Windows wide text is UTF-16");

namespace {

// A zytm_malloc copy of text, or null when memory runs out.
char16_t* copyPath(const char16_t* text) {
  size_t length = 0;
  while (text[length] != 0) ++length;
  char16_t* copy = static_cast<char16_t*>(zytm_malloc((length + 1) * sizeof(char16_t)));
  if (copy != nullptr) std::memcpy(copy, text, (length + 1) * sizeof(char16_t));
  return copy;
}

}  // namespace

AbstractMmFile* createMmFile(const char16_t* path) {
  if (path == nullptr) return nullptr;
  char16_t* copy = copyPath(path);
  if (copy == nullptr) return nullptr;
  AbstractMmFile* file = new (std::nothrow) Win32MmFile(copy);
  if (file == nullptr) zytm_free(copy);
  return file;
}

Win32MmFile::Win32MmFile(char16_t* path_)
    : file(nullptr),
      mapping(nullptr),
      size(0),
      mappedSize(0),
      position(0),
      view(nullptr),
      eofFlag(false),
      path(path_) {}

Win32MmFile::~Win32MmFile() {
  if (file != nullptr) close();
  zytm_free(path);
}

void Win32MmFile::resetMembers() {
  file = nullptr;
  mapping = nullptr;
  size = 0;
  mappedSize = 0;
  position = 0;
  view = nullptr;
  eofFlag = false;
}

bool Win32MmFile::openHandle(uint32_t disposition) {
  HANDLE h = CreateFileW(reinterpret_cast<const wchar_t*>(path), GENERIC_READ | GENERIC_WRITE,
                         FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, disposition,
                         FILE_ATTRIBUTE_NORMAL | FILE_FLAG_RANDOM_ACCESS, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  file = h;
  return true;
}

bool Win32MmFile::create() {
  if (path == nullptr || file != nullptr) return false;
  if (!openHandle(CREATE_ALWAYS)) return false;
  size = mappedSize = position = 0;
  eofFlag = false;
  return true;
}

bool Win32MmFile::open() {
  if (path == nullptr || file != nullptr) return false;
  if (!openHandle(OPEN_EXISTING)) return false;
  DWORD high = 0;
  SetLastError(NO_ERROR);  // INVALID_FILE_SIZE is also a size; only the error tells them apart
  DWORD low = GetFileSize(file, &high);
  // A file the 32-bit positions cannot address is refused rather than read in part.
  if ((low == INVALID_FILE_SIZE && GetLastError() != NO_ERROR) || high != 0 || low > FS_MMFILE_MAX_SIZE) {
    CloseHandle(file);
    resetMembers();
    return false;
  }
  size = mappedSize = low;
  position = 0;
  eofFlag = false;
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

bool Win32MmFile::setEnd(uint64_t length) {
  LONG high = static_cast<LONG>(length >> 32);
  SetLastError(NO_ERROR);
  DWORD low = SetFilePointer(file, static_cast<LONG>(length), &high, FILE_BEGIN);
  if (low == INVALID_SET_FILE_POINTER && GetLastError() != NO_ERROR) return false;
  return SetEndOfFile(file) != 0;
}

bool Win32MmFile::close() {
  if (file == nullptr) return false;
  unmap();
  setEnd(size);
  if (!CloseHandle(file)) return false;
  resetMembers();
  return true;
}

uint64_t Win32MmFile::read(void* destination, uint64_t byteCount) {
  uint64_t count = view != nullptr ? mmfileReadCount(position, size, byteCount) : 0;
  if (count > 0) std::memcpy(destination, view + position, static_cast<size_t>(count));
  eofFlag = count < byteCount;
  position += count;
  return count;
}

bool Win32MmFile::grow(uint64_t n) {
  // A file whose earlier re-mapping failed has no view to grow from.
  if (mappedSize != 0 && mapping == nullptr) return false;
  if (!unmap()) return false;
  uint64_t oldMapped = mappedSize;
  uint64_t newMapped = oldMapped + mmfileGrowthStep(n);
  if (setEnd(newMapped)) {
    mappedSize = newMapped;
    if (mapWhole()) return true;
    mappedSize = oldMapped;
  }
  // Put the file back as it was, so that a failed write changes nothing; when even that fails
  // the object is left without a view and transfers nothing until it is closed.
  if (setEnd(oldMapped) && oldMapped != 0) mapWhole();
  return false;
}

int64_t Win32MmFile::write(const void* source, uint64_t byteCount) {
  if (file == nullptr || source == nullptr || byteCount == 0) return 0;
  if (!mmfileWriteFits(position, byteCount)) return 0;
  uint64_t end = position + byteCount;
  if (end > size && size + byteCount > mappedSize) {
    if (!grow(byteCount)) return 0;
  } else if (view == nullptr) {
    return 0;
  }
  std::memcpy(view + position, source, static_cast<size_t>(byteCount));
  if (end > size) size = end;
  position = end;
  return static_cast<int64_t>(byteCount);
}

bool Win32MmFile::seek(int32_t offset, int32_t mode) {
  return mmfileSeekTarget(position, size, offset, mode, &position);
}

uint32_t Win32MmFile::tell() {
  return static_cast<uint32_t>(position);
}

bool Win32MmFile::eof() {
  return eofFlag;
}

bool Win32MmFile::getSize(uint64_t* out) {
  if (file == nullptr || out == nullptr) return false;
  SetLastError(NO_ERROR);
  DWORD low = GetFileSize(file, nullptr);
  if (low == INVALID_FILE_SIZE && GetLastError() != NO_ERROR) return false;
  *out = low;
  return true;
}

const uint8_t* Win32MmFile::mappedView(uint64_t* logicalSize) {
  // A view without data (size 0) is not handed out: there is nothing to read through it.
  const uint8_t* data = size != 0 ? view : nullptr;
  if (logicalSize != nullptr) *logicalSize = data != nullptr ? size : 0;
  return data;
}
