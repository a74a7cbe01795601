// The host's String: an immutable narrow text with a UTF-16 view for charAt.
#include "host/fsstring.h"

#include <cwctype>

#include "host/standin/host_utf.h"

// Keeps a text twice, as the narrow bytes given and as UTF-16 converted once at construction.
// Length, indexing and comparison use the UTF-16 units, so a character above U+FFFF counts as two.
// Assignment copies both forms so that they stay in step.
String::String() {}

String::String(const char* text) : narrow_(text != nullptr ? text : ""), wide_(hostUtf8ToUtf16(text)) {}

String::String(const String& other) : narrow_(other.narrow_), wide_(other.wide_) {}

String& String::operator=(const String& other) {
  narrow_ = other.narrow_;
  wide_ = other.wide_;
  return *this;
}

String::~String() {}

int String::length() const {
  return static_cast<int>(wide_.size());
}

char16_t String::charAt(int index) const {
  if (index < 0 || static_cast<size_t>(index) >= wide_.size()) return 0;
  return wide_[static_cast<size_t>(index)];
}

// The first differing unit decides; otherwise the shorter text sorts first: "ab" against "abc"
// matches for two units, then gives -1.
int String::compareTo(const String& other, int ignoreCase) const {
  size_t n = wide_.size() < other.wide_.size() ? wide_.size() : other.wide_.size();
  for (size_t i = 0; i < n; ++i) {
    wint_t a = wide_[i];
    wint_t b = other.wide_[i];
    if (ignoreCase != 0) {
      a = std::towlower(a);
      b = std::towlower(b);
    }
    if (a != b) return a < b ? -1 : 1;
  }
  if (wide_.size() == other.wide_.size()) return 0;
  return wide_.size() < other.wide_.size() ? -1 : 1;
}
