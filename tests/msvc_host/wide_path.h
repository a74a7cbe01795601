// A wide path built by appending, in a buffer of its own (paths here stay far below its size).
#pragma once

#include "freestanding.h"

class WidePath {
 public:
  static constexpr size_t CAPACITY = 600;

  WidePath() { text_[0] = 0; }
  explicit WidePath(const wchar_t* text) : WidePath() { append(text); }

  // Appends text; false (and the path unchanged) when it would not fit.
  bool append(const wchar_t* text) {
    size_t length = 0;
    while (text[length] != 0) ++length;
    if (length_ + length >= CAPACITY) return false;
    for (size_t i = 0; i <= length; ++i) text_[length_ + i] = text[i];
    length_ += length;
    return true;
  }

  // Appends a backslash unless the path already ends in one, then text.
  bool join(const wchar_t* text) {
    if (length_ > 0 && text_[length_ - 1] != L'\\' && !append(L"\\")) return false;
    return append(text);
  }

  void truncate(size_t length) {
    if (length < length_) text_[length_ = length] = 0;
  }

  const wchar_t* text() const { return text_; }
  size_t length() const { return length_; }

 private:
  wchar_t text_[CAPACITY];
  size_t length_ = 0;
};
