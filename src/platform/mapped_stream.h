// The stream over a mapped file that both builds share: a logical size, a current position and
// the end-of-file flag over one read-write view of the whole file, grown in steps when a write
// passes the mapped end. The operating system's part (opening, mapping, unmapping, setting the
// file's length) is left to the class of each build.
#pragma once

#include <cstdint>

#include "platform/mmfile.h"

class MappedStream : public AbstractMmFile {
 public:
  uint64_t read(void* destination, uint64_t byteCount) override;
  int64_t write(const void* source, uint64_t byteCount) override;
  bool seek(int32_t offset, int32_t mode) override;
  uint32_t tell() override;
  bool eof() override;
  const uint8_t* mappedView(uint64_t* logicalSize) override;

 protected:
  // Takes ownership of path (a zytm_malloc copy, never null), released by the destructor; the
  // class of each build closes an open file in its own destructor first.
  explicit MappedStream(char16_t* path);
  ~MappedStream() override;

  // Whether a file is open.
  virtual bool isOpen() const = 0;
  // Maps mappedSize bytes of the open file into view; false leaves no view.
  virtual bool mapWhole() = 0;
  // Releases the view (and whatever holds it); false when the system refused.
  virtual bool unmap() = 0;
  // Sets the open file's length in bytes.
  virtual bool setFileLength(uint64_t length) = 0;

  // Grows the file and its view so that n more bytes fit. On failure the file is put back as it
  // was, so a failed write changes nothing; when even that fails the object is left without a
  // view and transfers nothing until it is closed.
  bool grow(uint64_t n);
  // Makes the open file newMapped bytes long (more than mappedSize) and maps all of it, with
  // grow's failure rules. This one unmaps, sets the length and maps the whole file again; a
  // build whose system can extend a mapping in place overrides it.
  virtual bool extendMapping(uint64_t newMapped);
  // The stream of a file just opened with length bytes (not yet mapped).
  void startStream(uint64_t length);
  // The stream of a closed file.
  void resetStream();

  char16_t* path;
  uint64_t size = 0;        // logical size: the bytes written or found
  uint64_t mappedSize = 0;  // bytes of the file and of its view
  uint64_t position = 0;
  uint8_t* view = nullptr;
  bool eofFlag = false;

 private:
  MappedStream(const MappedStream&) = delete;
  MappedStream& operator=(const MappedStream&) = delete;
};

// A zytm_malloc copy of a path, or null when memory runs out.
char16_t* copyMmFilePath(const char16_t* text);
