// The memory-mapped file of the native build: open/ftruncate/mmap over the drive-mapped path,
// with the same observable behaviour as the Windows build's file.
#pragma once

#include <cstdint>

#include "platform/mmfile.h"

class PosixMmFile : public AbstractMmFile {
 public:
  // Takes ownership of path (a zytm_malloc copy, never null).
  explicit PosixMmFile(char16_t* path);
  ~PosixMmFile() override;

  bool create() override;
  bool open() override;
  bool close() override;
  uint64_t read(void* destination, uint64_t byteCount) override;
  int64_t write(const void* source, uint64_t byteCount) override;
  bool seek(int32_t offset, int32_t mode) override;
  uint32_t tell() override;
  bool eof() override;
  bool getSize(uint64_t* size) override;
  const uint8_t* mappedView(uint64_t* logicalSize) override;

 private:
  PosixMmFile(const PosixMmFile&) = delete;
  PosixMmFile& operator=(const PosixMmFile&) = delete;

  // Opens the native form of the path with the given open(2) flags.
  bool openDescriptor(int flags);
  // Maps mappedSize bytes of the file read-write and shared; false leaves no view.
  bool mapWhole();
  // Unmaps the view; false when munmap fails.
  bool unmap();
  // Grows the file so that n more bytes fit; false when growth failed.
  bool grow(uint64_t n);
  void resetMembers();

  int fd;  // the open file, or -1
  uint64_t size;
  uint64_t mappedSize;
  uint64_t position;
  uint8_t* view;
  bool eofFlag;
  char16_t* path;
};
