// The memory-mapped file of the native build: open/ftruncate/mmap over the drive-mapped path,
// with the same observable behaviour as the Windows build's file.
#pragma once

#include <cstdint>

#include "platform/mapped_stream.h"

class PosixMmFile : public MappedStream {
 public:
  // Takes ownership of path (a zytm_malloc copy, never null).
  explicit PosixMmFile(char16_t* path);
  ~PosixMmFile() override;

  bool create() override;
  bool open() override;
  bool close() override;
  bool getSize(uint64_t* size) override;

 protected:
  bool isOpen() const override { return fd >= 0; }
  // Maps mappedSize bytes of the file read-write and shared.
  bool mapWhole() override;
  bool unmap() override;
  bool setFileLength(uint64_t length) override;
  // Lengthens the file and extends the mapped view in place (mremap, where the system has it),
  // so that the pages already mapped stay mapped instead of faulting in again after a fresh
  // mapping. On failure the file keeps its old length and view. A file without a view yet, or a
  // system without mremap, takes the shared unmap-and-map path.
  bool extendMapping(uint64_t newMapped) override;

 private:
  // Opens the native form of the path read-write: created (or emptied) with create, else an
  // existing file.
  bool openDescriptor(bool create);
  void resetMembers();

  int fd = -1;  // the open file, or -1
};
