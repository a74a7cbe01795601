// A UTF-16 text with an inline buffer for short texts, used by criteria tokens and values.
#include "criteria/criteria_text.h"

#include <cstdlib>
#include <cstring>
#include <functional>

CriteriaText::~CriteriaText() {
  std::free(heap_);
}

// The pointers are not copied: data_ must point to this object's own buffer. If no block can be
// had, the copy is empty.
CriteriaText::CriteriaText(const CriteriaText& other) {
  inline_[0] = 0;
  assign(other.data_, other.length_);
}

CriteriaText& CriteriaText::operator=(const CriteriaText& other) {
  // Without this test, assigning a view to itself would turn it into an owned copy.
  if (this != &other) assign(other.data_, other.length_);
  return *this;
}

bool CriteriaText::reserve(size_t units, size_t keep) {
  if (units < INLINE_UNITS) {
    if (data_ != inline_) {
      std::memmove(inline_, data_, keep * sizeof(char16_t));
      data_ = inline_;
    }
    return true;
  }
  if (heap_ != nullptr && units < capacity_) {
    if (data_ != heap_) std::memcpy(heap_, data_, keep * sizeof(char16_t));
    data_ = heap_;
    return true;
  }
  size_t capacity = units + 1;
  if (capacity > (size_t(-1) / sizeof(char16_t)) / 2) return false;
  if (units + units / 2 + 1 > capacity) capacity = units + units / 2 + 1;  // room to grow by appends
  char16_t* block = static_cast<char16_t*>(std::malloc(capacity * sizeof(char16_t)));
  if (block == nullptr) return false;
  std::memcpy(block, data_, keep * sizeof(char16_t));
  std::free(heap_);
  heap_ = block;
  capacity_ = capacity;
  data_ = heap_;
  return true;
}

bool CriteriaText::assign(const char16_t* text, size_t length) {
  if (text == nullptr) length = 0;
  if (isView()) {
    // Leave the view first: its units are read below, never written.
    data_ = inline_;
    inline_[0] = 0;
    length_ = 0;
  }
  // std::less orders pointers into unrelated arrays, which the built-in operator does not promise.
  std::less<const char16_t*> before;
  if (length > 0 && !before(text, data_) && before(text, data_ + length_ + 1)) {
    // Assigning a part of this text to itself: move it to the front.
    std::memmove(data_, text, length * sizeof(char16_t));
    data_[length] = 0;
    length_ = length;
    return true;
  }
  if (!reserve(length, 0)) {
    clear();
    return false;
  }
  if (length > 0) std::memcpy(data_, text, length * sizeof(char16_t));
  data_[length] = 0;
  length_ = length;
  return true;
}

bool CriteriaText::assign(const char16_t* text) {
  size_t length = 0;
  if (text != nullptr)
    while (text[length] != 0) ++length;
  return assign(text, length);
}

char16_t* CriteriaText::data() {
  // The arguments are passed by value, so assign still has the view's units after it resets the
  // members.
  if (isView() && !assign(data_, length_)) return nullptr;
  return data_;
}

char16_t* CriteriaText::overwrite(size_t length) {
  if (isView()) {
    data_ = inline_;
    inline_[0] = 0;
    length_ = 0;
  }
  // For an owned text, a length not above the old one needs no new block, so the old units are not
  // freed.
  if (!reserve(length, length < length_ ? length : length_)) {
    clear();
    return nullptr;
  }
  data_[length] = 0;
  length_ = length;
  return data_;
}

bool CriteriaText::append(const char16_t* text, size_t length) {
  if (text == nullptr || length == 0) return true;
  if (length_ + length < length_) return false;
  // Also copies the units of a view into owned storage. It may free the old block, so text must
  // not point into this text.
  if (!reserve(length_ + length, length_)) return false;
  std::memcpy(data_ + length_, text, length * sizeof(char16_t));
  length_ += length;
  data_[length_] = 0;
  return true;
}

void CriteriaText::release() {
  data_ = inline_;
  inline_[0] = 0;
  length_ = 0;
  std::free(heap_);
  heap_ = nullptr;
  capacity_ = 0;
}
