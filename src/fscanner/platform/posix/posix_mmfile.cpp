// The memory-mapped file of the native build: open/ftruncate/mmap over the drive-mapped path.
#include "platform/posix/posix_mmfile.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>
#include <string>

#include "host/zytm.h"
#include "platform/mmfile_rules.h"
#include "platform/platform.h"

namespace {

// A zytm_malloc copy of text, or null when memory runs out.
char16_t* copyPath(const char16_t* text) {
  size_t length = 0;
  while (text[length] != 0) ++length;
  char16_t* copy = static_cast<char16_t*>(zytm_malloc((length + 1) * sizeof(char16_t)));
  if (copy != nullptr) std::memcpy(copy, text, (length + 1) * sizeof(char16_t));
  return copy;
}

// ftruncate, retried when a signal interrupts it.
bool setLength(int fd, uint64_t length) {
  int rc;
  do {
    rc = ftruncate(fd, static_cast<off_t>(length));
  } while (rc != 0 && errno == EINTR);
  return rc == 0;
}

}  // namespace

AbstractMmFile* createMmFile(const char16_t* path) {
  if (path == nullptr) return nullptr;
  char16_t* copy = copyPath(path);
  if (copy == nullptr) return nullptr;
  AbstractMmFile* file = new (std::nothrow) PosixMmFile(copy);
  if (file == nullptr) zytm_free(copy);
  return file;
}

PosixMmFile::PosixMmFile(char16_t* path_)
    : fd(-1), size(0), mappedSize(0), position(0), view(nullptr), eofFlag(false), path(path_) {}

PosixMmFile::~PosixMmFile() {
  if (fd >= 0) close();
  zytm_free(path);
}

void PosixMmFile::resetMembers() {
  fd = -1;
  size = 0;
  mappedSize = 0;
  position = 0;
  view = nullptr;
  eofFlag = false;
}

bool PosixMmFile::openDescriptor(int flags) {
  std::string native;
  if (!currentPlatform().nativePath(path, &native)) return false;
  int f;
  do {
    f = ::open(native.c_str(), flags | O_RDWR | O_CLOEXEC, 0666);
  } while (f < 0 && errno == EINTR);
  if (f < 0) return false;
  // Only regular files can be mapped and cut to length.
  struct stat st;
  if (fstat(f, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(f);
    return false;
  }
  fd = f;
  return true;
}

bool PosixMmFile::create() {
  if (path == nullptr || fd >= 0) return false;
  if (!openDescriptor(O_CREAT | O_TRUNC)) return false;
  size = mappedSize = position = 0;
  eofFlag = false;
  return true;
}

bool PosixMmFile::open() {
  if (path == nullptr || fd >= 0) return false;
  if (!openDescriptor(0)) return false;
  struct stat st;
  // A file the 32-bit positions cannot address is refused rather than read in part.
  if (fstat(fd, &st) != 0 || static_cast<uint64_t>(st.st_size) > FS_MMFILE_MAX_SIZE) {
    ::close(fd);
    resetMembers();
    return false;
  }
  size = mappedSize = static_cast<uint64_t>(st.st_size);
  position = 0;
  eofFlag = false;
  if (size == 0) return true;
  if (mapWhole()) return true;
  ::close(fd);
  resetMembers();
  return false;
}

bool PosixMmFile::mapWhole() {
  void* v = mmap(nullptr, static_cast<size_t>(mappedSize), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (v == MAP_FAILED) return false;
  view = static_cast<uint8_t*>(v);
  return true;
}

bool PosixMmFile::unmap() {
  if (view == nullptr) return true;
  if (munmap(view, static_cast<size_t>(mappedSize)) != 0) return false;
  view = nullptr;
  return true;
}

bool PosixMmFile::close() {
  if (fd < 0) return false;
  unmap();
  setLength(fd, size);
  // The descriptor is released even when close reports an error, so the object is closed.
  int rc = ::close(fd);
  resetMembers();
  return rc == 0 || errno == EINTR;
}

uint64_t PosixMmFile::read(void* destination, uint64_t byteCount) {
  uint64_t count = view != nullptr ? mmfileReadCount(position, size, byteCount) : 0;
  if (count > 0) std::memcpy(destination, view + position, static_cast<size_t>(count));
  eofFlag = count < byteCount;
  position += count;
  return count;
}

bool PosixMmFile::grow(uint64_t n) {
  // A file whose earlier re-mapping failed has no view to grow from.
  if (mappedSize != 0 && view == nullptr) return false;
  if (!unmap()) return false;
  uint64_t oldMapped = mappedSize;
  uint64_t newMapped = oldMapped + mmfileGrowthStep(n);
  if (setLength(fd, newMapped)) {
    mappedSize = newMapped;
    if (mapWhole()) return true;
    mappedSize = oldMapped;
  }
  // Put the file back as it was, so that a failed write changes nothing; when even that fails
  // the object is left without a view and transfers nothing until it is closed.
  if (setLength(fd, oldMapped) && oldMapped != 0) mapWhole();
  return false;
}

int64_t PosixMmFile::write(const void* source, uint64_t byteCount) {
  if (fd < 0 || source == nullptr || byteCount == 0) return 0;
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

bool PosixMmFile::seek(int32_t offset, int32_t mode) {
  return mmfileSeekTarget(position, size, offset, mode, &position);
}

uint32_t PosixMmFile::tell() {
  return static_cast<uint32_t>(position);
}

bool PosixMmFile::eof() {
  return eofFlag;
}

bool PosixMmFile::getSize(uint64_t* out) {
  if (fd < 0 || out == nullptr) return false;
  struct stat st;
  if (fstat(fd, &st) != 0) return false;
  *out = static_cast<uint64_t>(st.st_size) & 0xFFFFFFFFu;
  return true;
}

const uint8_t* PosixMmFile::mappedView(uint64_t* logicalSize) {
  // A view without data (size 0) is not handed out: there is nothing to read through it.
  const uint8_t* data = size != 0 ? view : nullptr;
  if (logicalSize != nullptr) *logicalSize = data != nullptr ? size : 0;
  return data;
}
