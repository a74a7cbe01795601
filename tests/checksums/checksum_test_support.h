// Shared helpers of the checksum tests: hex forms, a deterministic file content, a temporary
// directory, and a byte source that records how it is read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "checksums/checksum_source.h"

namespace checksum_test {

std::string hexOf(const uint8_t* bytes, size_t size);

// Byte i of the content used by the file tests.
std::vector<uint8_t> testContent(size_t size);

// A directory of its own below the system's temporary directory, removed with its files.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  // Writes a file of the given bytes and returns its path as narrow text.
  std::string writeFile(const char* name, const std::vector<uint8_t>& bytes) const;
  std::string pathOf(const char* name) const;

 private:
  std::filesystem::path root_;
};

// Serves bytes from memory and records the size of every read. The read numbered failAtRead
// (0-based) returns half of what it could and leaves atEnd() false, as a failing disk read does.
class RecordingSource : public ChecksumSource {
 public:
  explicit RecordingSource(std::vector<uint8_t> bytes, int failAtRead = -1);
  size_t read(void* buffer, size_t size) override;
  bool atEnd() override { return atEnd_; }

  const std::vector<size_t>& requested() const { return requested_; }

 private:
  std::vector<uint8_t> bytes_;
  size_t position_ = 0;
  int failAtRead_;
  bool atEnd_ = false;
  std::vector<size_t> requested_;
};

}  // namespace checksum_test
