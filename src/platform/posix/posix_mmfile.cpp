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
#include "platform/posix/posix_private_files.h"

namespace {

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
  char16_t* copy = copyMmFilePath(path);
  if (copy == nullptr) return nullptr;
  AbstractMmFile* file = new (std::nothrow) PosixMmFile(copy);
  if (file == nullptr) zytm_free(copy);
  return file;
}

PosixMmFile::PosixMmFile(char16_t* path_) : MappedStream(path_) {}

PosixMmFile::~PosixMmFile() {
  if (fd >= 0) close();
}

void PosixMmFile::resetMembers() {
  fd = -1;
  resetStream();
}

bool PosixMmFile::setFileLength(uint64_t length) {
  return setLength(fd, length);
}

// Table files are the user's own: a file made here is 0600 whatever the umask, and neither a
// create (which empties the file) nor an open follows a link or takes a file that has a second
// name or belongs to someone else.
bool PosixMmFile::openDescriptor(bool create) {
  std::string native;
  if (!currentPlatform().nativePath(path, &native)) return false;
  int f = create ? createPrivateDescriptor(native, O_RDWR) : openOwnDescriptor(native, O_RDWR);
  if (f < 0) return false;
  fd = f;
  return true;
}

bool PosixMmFile::create() {
  if (path == nullptr || fd >= 0) return false;
  if (!openDescriptor(/*create=*/true)) return false;
  startStream(0);
  return true;
}

bool PosixMmFile::open() {
  if (path == nullptr || fd >= 0) return false;
  if (!openDescriptor(/*create=*/false)) return false;
  struct stat st;
  // A file the 32-bit positions cannot address is refused rather than read in part.
  if (fstat(fd, &st) != 0 || static_cast<uint64_t>(st.st_size) > FS_MMFILE_MAX_SIZE) {
    ::close(fd);
    resetMembers();
    return false;
  }
  startStream(static_cast<uint64_t>(st.st_size));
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

bool PosixMmFile::extendMapping(uint64_t newMapped) {
#ifdef MREMAP_MAYMOVE
  if (view == nullptr) return MappedStream::extendMapping(newMapped);
  if (!setLength(fd, newMapped)) return false;
  void* v = mremap(view, static_cast<size_t>(mappedSize), static_cast<size_t>(newMapped), MREMAP_MAYMOVE);
  if (v == MAP_FAILED) {
    setLength(fd, mappedSize);
    return false;
  }
  view = static_cast<uint8_t*>(v);
  mappedSize = newMapped;
  return true;
#else
  return MappedStream::extendMapping(newMapped);
#endif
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
  // Only a file longer than its data is cut: cutting one to the length it has would still stamp
  // it as modified, so that a use that only read the tables would change them on disk.
  struct stat st;
  if (fstat(fd, &st) != 0 || static_cast<uint64_t>(st.st_size) != size) setLength(fd, size);
  // The descriptor is released even when close reports an error, so the object is closed.
  int rc = ::close(fd);
  resetMembers();
  return rc == 0 || errno == EINTR;
}

bool PosixMmFile::getSize(uint64_t* out) {
  if (fd < 0 || out == nullptr) return false;
  struct stat st;
  if (fstat(fd, &st) != 0) return false;
  *out = static_cast<uint64_t>(st.st_size) & 0xFFFFFFFFu;
  return true;
}
