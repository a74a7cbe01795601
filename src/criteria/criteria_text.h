// A UTF-16 text with an inline buffer for short texts, used by criteria tokens and values: owned,
// or a view of units that live elsewhere.
#pragma once

#include <cstddef>

// Texts shorter than INLINE_UNITS units live in the object itself; longer ones in a block of the
// process's heap that is kept (and reused) until the text is released or destroyed. The block is
// the value's own scratch, never handed to another component, and evaluators run on threads other
// than the host's too, so it is not one of the host's memory blocks. A view (see
// view()) refers to units it does not own; every change first makes the text owned again, and a
// copy of a view owns its units.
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
  // Makes the text a view of the length units at text, which must be followed by a 0 unit and
  // stay in place and unchanged for as long as the view is read. Nothing is copied; a null text
  // gives the empty (owned) text.
  void view(const char16_t* text, size_t length) {
    if (text == nullptr) {
      clear();
      return;
    }
    data_ = const_cast<char16_t*>(text);  // only read through a view
    length_ = length;
  }
  // Appends length units (a view becomes owned). False when a larger block cannot be had: the
  // text is then unchanged.
  bool append(const char16_t* text, size_t length);
  // Makes the text empty and owned; a block is kept for reuse.
  void clear() {
    if (isView()) data_ = inline_;
    length_ = 0;
    data_[0] = 0;
  }
  // Makes the text empty and frees its block.
  void release();

  const char16_t* c_str() const { return data_; }
  // The units to change in place; a view is first copied into owned storage. Null when a block
  // for that copy cannot be had (the text is then empty).
  char16_t* data();
  // Makes the text owned and length units long, with units for the caller to write (their
  // content is unspecified). When length is not above the old length, the old units stay
  // readable where c_str() gave them until the text next changes, so the new units may be
  // computed from them. Null when a block cannot be had (the text is then empty).
  char16_t* overwrite(size_t length);
  size_t length() const { return length_; }
  bool empty() const { return length_ == 0; }
  bool isView() const { return data_ != inline_ && data_ != heap_; }

 private:
  // Makes room for units units plus a terminator, keeping the first keep units. False when a
  // block cannot be had (nothing changes then).
  bool reserve(size_t units, size_t keep);

  char16_t* data_ = inline_;  // inline_, heap_, or the units of a view (never written through)
  char16_t* heap_ = nullptr;  // block of the process heap, or null
  size_t capacity_ = 0;       // units the block holds, terminator included
  size_t length_ = 0;
  char16_t inline_[INLINE_UNITS];
};
