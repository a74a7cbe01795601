// The stream over a mapped file that both builds share.
#include "platform/mapped_stream.h"

#include <cstring>

#include "host/zytm.h"
#include "platform/mmfile_rules.h"

char16_t* copyMmFilePath(const char16_t* text) {
  size_t length = 0;
  while (text[length] != 0) ++length;
  // The extra unit carries the terminator, so even an empty path gets an allocation.
  char16_t* copy = static_cast<char16_t*>(zytm_malloc((length + 1) * sizeof(char16_t)));
  if (copy != nullptr) std::memcpy(copy, text, (length + 1) * sizeof(char16_t));
  return copy;
}

MappedStream::MappedStream(char16_t* path_) : path(path_) {}

MappedStream::~MappedStream() {
  zytm_free(path);
}

void MappedStream::startStream(uint64_t length) {
  size = mappedSize = length;
  position = 0;
  view = nullptr;
  eofFlag = false;
}

void MappedStream::resetStream() {
  startStream(0);
}

uint64_t MappedStream::read(void* destination, uint64_t byteCount) {
  // Without a view the count is 0, so a non-empty request sets the eof flag; a request for 0 bytes
  // clears it, even at the end.
  uint64_t count = view != nullptr ? mmfileReadCount(position, size, byteCount) : 0;
  if (count > 0) std::memcpy(destination, view + position, static_cast<size_t>(count));
  eofFlag = count < byteCount;
  position += count;
  return count;
}

bool MappedStream::grow(uint64_t n) {
  // A file whose earlier re-mapping failed has no view to grow from.
  if (mappedSize != 0 && view == nullptr) return false;
  return extendMapping(mappedSize + mmfileGrowth(mappedSize, n));
}

bool MappedStream::extendMapping(uint64_t newMapped) {
  // The view is released before the length changes; when that is refused, the file's length and
  // mappedSize are still the old ones.
  if (!unmap()) return false;
  uint64_t oldMapped = mappedSize;
  if (setFileLength(newMapped)) {
    mappedSize = newMapped;
    if (mapWhole()) return true;
    mappedSize = oldMapped;
  }
  // Undoes the growth; an old length of 0 leaves nothing to map. If this mapping fails too,
  // mappedSize stays non-zero beside a null view, the state in which grow refuses.
  if (setFileLength(oldMapped) && oldMapped != 0) mapWhole();
  return false;
}

int64_t MappedStream::write(const void* source, uint64_t byteCount) {
  if (!isOpen() || source == nullptr || byteCount == 0) return 0;
  // Bounding the end first keeps the sums below from wrapping.
  if (!mmfileWriteFits(position, byteCount)) return 0;
  uint64_t end = position + byteCount;
  // The room needed is counted from size, not position. As position stays within size, this can
  // only grow early: with size 100, position 90, 105 bytes mapped and 12 to write, end is 102, but
  // 112 exceeds 105 and grow runs.
  if (end > size && size + byteCount > mappedSize) {
    if (!grow(byteCount)) return 0;
  } else if (view == nullptr) {
    return 0;
  }
  std::memcpy(view + position, source, static_cast<size_t>(byteCount));
  if (end > size) size = end;
  position = end;
  return static_cast<int64_t>(byteCount);
}

bool MappedStream::seek(int32_t offset, int32_t mode) {
  return mmfileSeekTarget(position, size, offset, mode, &position);
}

uint32_t MappedStream::tell() {
  return static_cast<uint32_t>(position);
}

bool MappedStream::eof() {
  return eofFlag;
}

const uint8_t* MappedStream::mappedView(uint64_t* logicalSize) {
  // A view without data (size 0) is not handed out: there is nothing to read through it.
  const uint8_t* data = size != 0 ? view : nullptr;
  if (logicalSize != nullptr) *logicalSize = data != nullptr ? size : 0;
  return data;
}
