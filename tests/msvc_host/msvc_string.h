// std::string as the MSVC library lays it out in a release build (no MSVC library exists here,
// so the host declares a class of that layout): a 16-byte buffer that holds up to 15 characters
// in place, or the pointer to the text on the heap; then the size and the capacity. The text is
// on the heap exactly when the capacity is above 15, whatever its size.
//
// A heap text takes capacity + 1 bytes from operator new (the UCRT's malloc). A block of 4096
// bytes or more is over-allocated by 47 bytes and its text aligned to 32 bytes, with the raw
// pointer that malloc gave stored in the 8 bytes just below the text; that raw pointer is what
// free gets. The destructor frees as MSVC's does, with the UCRT's free.
//
// The destructor is not trivial, so a function returning one by value returns it through a
// hidden pointer (for a member function: after this), as MSVC returns std::string.
#pragma once

#include "freestanding.h"

class MsvcString {
 public:
  static constexpr size_t IN_PLACE_CAPACITY = 15;
  static constexpr size_t BIG_ALLOCATION_THRESHOLD = 4096;
  static constexpr size_t BIG_ALLOCATION_ALIGNMENT = 32;
  static constexpr size_t BIG_ALLOCATION_EXTRA = 2 * sizeof(void*) + BIG_ALLOCATION_ALIGNMENT - 1;

  // Takes a block for a heap text: operator new's malloc, or a host's own that records it.
  using Allocate = void* (*)(size_t bytes);

  // The text (null: empty) with room for at least minimumCapacity characters, the capacity as
  // MSVC's growth rule gives it (in place up to 15 characters, else the length or minimum, with
  // the low four bits set). allocate == null: the UCRT's malloc.
  MsvcString(const char* text, size_t minimumCapacity, Allocate allocate);
  ~MsvcString();
  MsvcString(const MsvcString&) = delete;
  MsvcString& operator=(const MsvcString&) = delete;

  const char* c_str() const { return onHeap() ? storage_.pointer : storage_.buffer; }
  size_t size() const { return size_; }
  size_t capacity() const { return capacity_; }
  bool onHeap() const { return capacity_ > IN_PLACE_CAPACITY; }

 private:
  union Storage {
    char buffer[IN_PLACE_CAPACITY + 1];
    char* pointer;
  } storage_;
  size_t size_;
  size_t capacity_;
};

static_assert(sizeof(MsvcString) == 32, "MSVC's std::string takes 32 bytes");
