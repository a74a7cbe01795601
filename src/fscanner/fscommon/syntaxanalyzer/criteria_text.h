// An owned UTF-16 text with an inline buffer for short texts, used by criteria tokens and values.
#pragma once

#include <cstddef>

// Texts shorter than INLINE_UNITS units live in the object itself; longer ones in a block of
// zytm_malloc that is kept (and reused) until the text is released or destroyed.
class CriteriaText {
 public:
  static constexpr size_t INLINE_UNITS = 128;

  CriteriaText() { inline_[0] = 0; }
  ~CriteriaText();
  CriteriaText(const CriteriaText& other);
  CriteriaText& operator=(const CriteriaText& other);

  // Replaces the content with the length units at text and a terminator. False when a block
  // for a long text cannot be had: the text is then empty.
  bool assign(const char16_t* text, size_t length);
  // The same for a null-terminated text; null gives the empty text.
  bool assign(const char16_t* text);
  // Appends length units. False when a larger block cannot be had: the text is then unchanged.
  bool append(const char16_t* text, size_t length);
  // Makes the text empty; a block is kept for reuse.
  void clear();
  // Makes the text empty and frees its block.
  void release();

  const char16_t* c_str() const { return data_; }
  char16_t* data() { return data_; }
  size_t length() const { return length_; }
  bool empty() const { return length_ == 0; }

 private:
  // Makes room for units units plus a terminator, keeping the first keep units. False when a
  // block cannot be had (nothing changes then).
  bool reserve(size_t units, size_t keep);

  char16_t* data_ = inline_;  // inline_ or heap_
  char16_t* heap_ = nullptr;  // block of zytm_malloc, or null
  size_t capacity_ = 0;       // units the block holds, terminator included
  size_t length_ = 0;
  char16_t inline_[INLINE_UNITS];
};
