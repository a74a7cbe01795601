// The memory-mapped file of the Windows build: one read-write view over the whole file.
#pragma once

#include <cstdint>

#include "platform/mmfile.h"

class Win32MmFile : public AbstractMmFile {
 public:
  // Takes ownership of path (a zytm_malloc copy, never null).
  explicit Win32MmFile(char16_t* path);
  ~Win32MmFile() override;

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
  Win32MmFile(const Win32MmFile&) = delete;
  Win32MmFile& operator=(const Win32MmFile&) = delete;

  // Opens the path with the given disposition (CREATE_ALWAYS / OPEN_EXISTING).
  bool openHandle(uint32_t disposition);
  // Maps the whole file (mappedSize bytes) read-write; false leaves no mapping and no view.
  bool mapWhole();
  // Unmaps the view and closes the mapping; false when either call fails.
  bool unmap();
  // Sets the file's end at length bytes.
  bool setEnd(uint64_t length);
  // Grows the file so that n more bytes fit; false when growth failed.
  bool grow(uint64_t n);
  void resetMembers();

  void* file;     // HANDLE of the open file, or null
  void* mapping;  // HANDLE of the file mapping, or null
  uint64_t size;
  uint64_t mappedSize;
  uint64_t position;
  uint8_t* view;
  bool eofFlag;
  char16_t* path;
};
