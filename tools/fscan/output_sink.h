// Where the result writers put their bytes, and the standard-output spool that holds them until
// the provider's answer is known.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

class OutputSink {
 public:
  virtual ~OutputSink() {}
  virtual void write(const char* data, size_t size) = 0;
  void write(const std::string& text) { write(text.data(), text.size()); }
};

// The output of a scan, held back until the provider's answer is known to be a success, so that
// an answer that fails or is busy prints nothing at all: the first MEMORY_BYTES in memory, the
// rest in an anonymous temporary file (or in memory still, when no such file can be made).
// Memory is taken in blocks of BLOCK_BYTES that are filled one after another and never moved, so
// holding the output costs one copy of each byte.
class OutputSpool : public OutputSink {
 public:
  // Enough for tens of thousands of rows without touching a disk.
  static constexpr size_t MEMORY_BYTES = size_t(16) << 20;
  // A block holds thousands of rows; the output is written out block by block.
  static constexpr size_t BLOCK_BYTES = size_t(1) << 20;

  OutputSpool() = default;
  ~OutputSpool() override;
  OutputSpool(const OutputSpool&) = delete;
  OutputSpool& operator=(const OutputSpool&) = delete;

  using OutputSink::write;
  void write(const char* data, size_t size) override;
  // Writes everything held to out and flushes out. False, with the errno value of the first
  // failure (a write of the spool's temporary file, or of out) in *error, when not all of it
  // could be written.
  bool copyTo(FILE* out, int* error);

 private:
  // Appends to the blocks, taking a new one when the last is full.
  void hold(const char* data, size_t size);

  std::vector<std::string> blocks_;  // each reserved to BLOCK_BYTES
  size_t held_ = 0;                  // bytes in the blocks
  FILE* file_ = nullptr;
  bool noFile_ = false;  // no temporary file could be made: everything stays in memory
  int error_ = 0;        // the first failed write to the temporary file
};
