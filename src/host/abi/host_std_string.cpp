// Making, reading and releasing std::string objects in the host's layout.
#include "host/abi/host_std_string.h"

#include <cstring>

#include "host/abi/host_heap.h"

namespace {

bool usesBlock(const HostStdString& string) {
  return string.capacity > HostStdString::INLINE_CAPACITY;
}

bool holdsTogether(const HostStdString& string) {
  if (string.size > string.capacity || string.capacity < HostStdString::INLINE_CAPACITY) return false;
  return !usesBlock(string) || string.text.pointer != nullptr;
}

// The capacity the host's library gives a new string of length characters: the length with its
// low four bits set, so that blocks come in steps of 16 bytes.
size_t capacityFor(size_t length) {
  return length | HostStdString::INLINE_CAPACITY;
}

}  // namespace

void hostStdStringInit(HostStdString* string) {
  std::memset(string, 0, sizeof *string);
  string->capacity = HostStdString::INLINE_CAPACITY;
}

bool hostStdStringAssign(HostStdString* string, const char* text, size_t length) {
  hostStdStringInit(string);
  if (length <= HostStdString::INLINE_CAPACITY) {
    if (length != 0) std::memcpy(string->text.buffer, text, length);
    string->text.buffer[length] = 0;
    string->size = length;
    return true;
  }
  size_t capacity = capacityFor(length);
  if (capacity == SIZE_MAX) return false;
  char* block = static_cast<char*>(hostAllocatorAllocate(capacity + 1));
  if (block == nullptr) return false;
  std::memcpy(block, text, length);
  block[length] = 0;
  string->text.pointer = block;
  string->size = length;
  string->capacity = capacity;
  return true;
}

std::string hostStdStringTake(HostStdString* string) {
  std::string out;
  if (holdsTogether(*string)) {
    const char* text = usesBlock(*string) ? string->text.pointer : string->text.buffer;
    out.assign(text, string->size);
    if (usesBlock(*string)) hostAllocatorFree(string->text.pointer, string->capacity + 1);
  }
  hostStdStringInit(string);
  return out;
}
