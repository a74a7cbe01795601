// Memory-mapped files read and written like streams: the file abstraction of the record store.
//
// A file has a logical size (the bytes that hold data), a current position, and while it is open
// a length on disk (mappedSize) that grows in steps when a write passes the mapped end: 32 KiB
// while the file is small, then a quarter of its length (at most 4 MiB), so that a large file is
// grown, and mapped again, a few dozen times instead of once per 32 KiB.
// Closing cuts the file back to its logical size; a file left open when its process died keeps
// its zero-filled tail, which the next open takes as data.
//
// Positions are 32-bit: seeks take signed 32-bit offsets and tell/getSize answer 32-bit values,
// so a file may not reach 2 GiB. A write whose end would pass FS_MMFILE_MAX_SIZE fails.
#pragma once

#include <cstdint>

// Origins of AbstractFile::seek.
constexpr int32_t FS_SEEK_FROM_START = 1;
constexpr int32_t FS_SEEK_FROM_CURRENT = 2;
constexpr int32_t FS_SEEK_FROM_END = 3;

// Growth of a mapped file: a write that passes the mapped end adds a step plus the write's length
// rounded down to a multiple of FS_MMFILE_GROWTH_STEP. The step is a quarter of the mapped length
// rounded down to that multiple, at least FS_MMFILE_GROWTH_STEP and at most
// FS_MMFILE_MAX_GROWTH_STEP (the zero-filled tail a process that dies leaves is at most that).
constexpr uint64_t FS_MMFILE_GROWTH_STEP = 32768;
constexpr uint64_t FS_MMFILE_MAX_GROWTH_STEP = 4u << 20;

// Largest logical size a file may reach (positions must fit signed 32-bit seeks).
constexpr uint64_t FS_MMFILE_MAX_SIZE = 0x7FFFFFFF;

// A stream over a file. Virtual operations are declared in their slot order.
class AbstractFile {
 public:
  // Closes the file as close() does, then frees the object's path.
  virtual ~AbstractFile() {}
  // Creates the file or truncates an existing one, with read and write access shared with
  // others. False when there is no path, a file is already open, or the system refuses.
  virtual bool create() = 0;
  // Opens an existing file; its whole length on disk becomes the logical size and the position
  // is 0. False when there is no path, a file is already open, the system refuses, or the file
  // cannot be mapped (the object is then closed).
  virtual bool open() = 0;
  // Cuts the file back to its logical size and closes it. False when no file is open or the
  // system fails to close it.
  virtual bool close() = 0;
  // Copies up to byteCount bytes from the position into destination; answers the bytes copied
  // (fewer at the end, 0 when nothing is open or mapped) and sets the eof flag when it was cut
  // short, clears it otherwise.
  virtual uint64_t read(void* destination, uint64_t byteCount) = 0;
  // Copies byteCount bytes from source to the position, growing the file when needed; answers
  // byteCount, or 0 when nothing was written (no file, no view, growth failed, or the 2 GiB limit
  // would be passed). A failed write leaves size and position unchanged.
  virtual int64_t write(const void* source, uint64_t byteCount) = 0;
  // Moves the position (mode FS_SEEK_FROM_START, _CURRENT or _END). A position outside
  // 0 .. size, or any other mode, answers false and leaves the position unchanged.
  virtual bool seek(int32_t offset, int32_t mode) = 0;
  // The position.
  virtual uint32_t tell() = 0;
  // Whether the last read was cut short.
  virtual bool eof() = 0;
  // The file's length on disk (low 32 bits) into *size; false when no file is open, size is
  // null or the system fails.
  virtual bool getSize(uint64_t* size) = 0;
};

// A file whose data is read and written through one mapped view of the whole file.
class AbstractMmFile : public AbstractFile {
 public:
  // Read-only access to the mapped bytes: *logicalSize (when not null) receives the logical size
  // and the answer points to that many bytes of data. The pointer stays valid until the next
  // write, close or destruction (a write may re-map the file). Null, with *logicalSize 0, when no
  // file is open or nothing is mapped (an empty file, or one whose re-mapping failed). Reading
  // through the view neither moves the position nor touches the eof flag.
  virtual const uint8_t* mappedView(uint64_t* logicalSize) = 0;
};

// A new memory-mapped file object over path (a Windows-form path, "C:\dir\file"), with no file
// open yet; the object keeps a copy of the path. Null when path is null or memory runs out.
// The caller deletes it through the virtual destructor.
AbstractMmFile* createMmFile(const char16_t* path);
