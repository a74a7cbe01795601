// std::string as the host's C++ library lays it out (the release layout of Microsoft's library):
// 16 bytes that hold either the text itself (up to 15 characters and its terminator) or the
// address of a heap block, then the size and the capacity, both without the terminator. A text
// of more than 15 characters lives in a block of capacity + 1 bytes from the host's allocator
// (host_heap.h). The host returns such strings by value (FsConfig's getValue); the side that
// receives one owns it and frees it as the host's destructor would.
#pragma once

#include <cstddef>
#include <string>

struct HostStdString {
  static constexpr size_t INLINE_CAPACITY = 15;

  union {
    char buffer[INLINE_CAPACITY + 1];
    char* pointer;
  } text;
  size_t size;
  size_t capacity;
};
static_assert(sizeof(HostStdString) == 32, "the host's std::string is 32 bytes");

// Makes *string an empty string (as the default constructor does).
void hostStdStringInit(HostStdString* string);

// Makes *string (uninitialised) hold length bytes of text, as the host's constructor from a
// pointer and a length does. False (and *string empty) when the host's heap has no room.
bool hostStdStringAssign(HostStdString* string, const char* text, size_t length);

// The text of *string, which is then released as the host's destructor releases it and left
// empty. A string whose fields do not hold together (size past capacity, a capacity below the
// inline one, a missing block) gives "" and is not freed: a damaged string is leaked rather than
// freed wrongly.
std::string hostStdStringTake(HostStdString* string);
