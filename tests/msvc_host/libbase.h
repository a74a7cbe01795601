// libbase.dll as the host declares it: memory blocks, the CPU throttle and the String class.
#pragma once

#include "freestanding.h"

#ifdef LIBBASE_BUILD
#define LIBBASE_API __declspec(dllexport)
#else
#define LIBBASE_API __declspec(dllimport)
#endif

// A block of at least size bytes, or null. Released only by zytm_free.
LIBBASE_API void* zytm_malloc(size_t size);
// Releases a block of zytm_malloc; null is ignored.
LIBBASE_API void zytm_free(void* block);

class CpuThreshold {
 public:
  // Sets up the throttle for a query from its throttle text (may be null: no throttling).
  LIBBASE_API static void Initialize(const char* spec);
  // Called in long loops; the host decides whether to pause (this test host never does).
  LIBBASE_API static void doIteration();
};

// A narrow text with a wide view, as the host's configuration keys hand it out. Its size is the
// host's: a user that builds one, or receives one by value, gives it room of at least 256
// bytes, 16-aligned, and uses it only through these members.
//
// This host's String takes 240 bytes: its data framed by guard words that hold the object's own
// address, and a check word over the data, so that any change to the object's bytes by anyone
// but these members, a move of the bytes elsewhere, a use after destruction and a second
// destruction are all told at the next member call.
class String {
 public:
  LIBBASE_API String(const char* text);  // null: the empty text
  LIBBASE_API ~String();
  LIBBASE_API operator const char*() const;  // never null
  // Length in wide characters.
  LIBBASE_API int length() const;
  // The wide character at index; 0 out of range.
  LIBBASE_API wchar_t charAt(int index) const;
  // Negative, 0 or positive as this text sorts before, equal to or after other's, by wide
  // character; ignoreCase non-zero: without regard to case.
  LIBBASE_API int compareTo(const String& other, int ignoreCase) const;

  String(const String&) = delete;
  String& operator=(const String&) = delete;

 private:
  static constexpr int TAIL_WORDS = 25;

  bool intact(const char* member) const;
  uint64_t checkWord() const;

  uint64_t head_;  // HEAD_GUARD ^ address; DEAD_GUARD ^ address once destroyed
  char* narrow_;
  wchar_t* wide_;
  int32_t length_;
  uint32_t narrowBytes_;
  uint64_t check_;
  uint64_t tail_[TAIL_WORDS];  // TAIL_GUARD ^ address ^ index
};

static_assert(sizeof(String) == 240, "the host's String takes 240 bytes");
