// Shared helpers of the checksum tests.
#include "checksum_test_support.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <fstream>

namespace checksum_test {

std::string hexOf(const uint8_t* bytes, size_t size) {
  static const char digits[] = "0123456789abcdef";
  std::string text;
  for (size_t i = 0; i < size; ++i) {
    text += digits[bytes[i] >> 4];
    text += digits[bytes[i] & 15];
  }
  return text;
}

// The first term repeats after 256 bytes; the exclusive or with the block number makes
// neighbouring blocks differ. Byte 0 is 3 and byte 256 is 3 ^ 1 = 2, so a block read twice or out
// of order changes the checksums.
std::vector<uint8_t> testContent(size_t size) {
  std::vector<uint8_t> bytes(size);
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(((i * 7 + 3) & 0xFF) ^ ((i >> 8) & 0xFF));
  return bytes;
}

TempDir::TempDir() {
  static std::atomic<int> counter{0};
  std::error_code error;
  for (;;) {
    root_ = std::filesystem::temp_directory_path(error) /
            ("fs_checksums_" + std::to_string(std::rand()) + "_" + std::to_string(counter++));
    // Creation gives false for a name that is already taken, and the loop goes on with the next
    // counter value.
    if (std::filesystem::create_directory(root_, error)) break;
  }
}

TempDir::~TempDir() {
  std::error_code error;
  std::filesystem::remove_all(root_, error);
}

std::string TempDir::pathOf(const char* name) const {
  return (root_ / name).string();
}

std::string TempDir::writeFile(const char* name, const std::vector<uint8_t>& bytes) const {
  std::string path = pathOf(name);
  std::ofstream out(root_ / name, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return path;
}

RecordingSource::RecordingSource(std::vector<uint8_t> bytes, int failAtRead)
    : bytes_(std::move(bytes)), failAtRead_(failAtRead) {}

size_t RecordingSource::read(void* buffer, size_t size) {
  int index = static_cast<int>(requested_.size());
  requested_.push_back(size);
  size_t left = bytes_.size() - position_;
  size_t count = left < size ? left : size;
  if (index == failAtRead_) {
    count /= 2;
  } else if (count < size) {
    // Set by a short read only. When the bytes end exactly at a block boundary, it takes one more
    // read, which returns 0, to set it.
    atEnd_ = true;
  }
  // An empty vector may hand out a null pointer, which memcpy must not get even for a size of 0.
  if (count != 0) std::memcpy(buffer, bytes_.data() + position_, count);
  position_ += count;
  return count;
}

}  // namespace checksum_test
