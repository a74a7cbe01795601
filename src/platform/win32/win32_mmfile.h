// The memory-mapped file of the Windows build: one read-write view over the whole file.
#pragma once

#include <cstdint>

#include "platform/mapped_stream.h"

class Win32MmFile : public MappedStream {
 public:
  // Takes ownership of path (a zytm_malloc copy, never null).
  explicit Win32MmFile(char16_t* path);
  ~Win32MmFile() override;

  bool create() override;
  bool open() override;
  bool close() override;
  bool getSize(uint64_t* size) override;

 protected:
  bool isOpen() const override { return file != nullptr; }
  // Maps the whole file (mappedSize bytes) read-write; false leaves no mapping and no view.
  bool mapWhole() override;
  // Unmaps the view and closes the mapping; false when either call fails.
  bool unmap() override;
  // Sets the file's end at length bytes.
  bool setFileLength(uint64_t length) override;

 private:
  // Opens the path read-write: created (or emptied) with create, else an existing file.
  bool openHandle(bool create);
  void resetMembers();

  void* file = nullptr;     // HANDLE of the open file, or null
  void* mapping = nullptr;  // HANDLE of the file mapping, or null
};
