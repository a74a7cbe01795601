// Comparison and case conversion of UTF-16 texts, unit by unit with one fixed case mapping.
#include "base/text_compare.h"

// Orders and recases UTF-16 texts one unit at a time, without locale or length tables. The
// case-insensitive branches of compareN and compareText hand over to the NoCase functions, which
// fold through lowerUnit, while the sensitive branches compare raw units.
int compareNoCase(const char16_t* a, const char16_t* b) {
  if (a == b) return 0;
  for (;; ++a, ++b) {
    if (*a == 0 || *b == 0) return static_cast<int>(*a) - static_cast<int>(*b);
    int la = lowerUnit(*a);
    int lb = lowerUnit(*b);
    if (la != lb) return la - lb;
  }
}

int compareNoCaseN(const char16_t* a, const char16_t* b, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    int la = lowerUnit(a[i]);
    int lb = lowerUnit(b[i]);
    if (la != lb) return la - lb;
    // The lowered units are equal here, so one zero means both ended; going on would read past the
    // terminators.
    if (la == 0) return 0;  // both texts ended
  }
  return 0;
}

int compareN(const char16_t* a, const char16_t* b, size_t n, bool caseSensitive) {
  if (!caseSensitive) return compareNoCaseN(a, b, n);
  for (size_t i = 0; i < n; ++i) {
    if (a[i] != b[i]) return static_cast<int>(a[i]) - static_cast<int>(b[i]);
    if (a[i] == 0) return 0;
  }
  return 0;
}

int compareText(const char16_t* a, const char16_t* b, bool caseSensitive) {
  if (!caseSensitive) return compareNoCase(a, b);
  while (*a != 0 && *a == *b) {
    ++a;
    ++b;
  }
  // The loop stops at a difference or at a's end, so equal units here can only be two terminators.
  if (*a == *b) return 0;
  return *a < *b ? -1 : 1;
}

void toLowerInPlace(char16_t* text) {
  if (text == nullptr) return;
  for (; *text != 0; ++text) *text = lowerUnit(*text);
}

void toUpperInPlace(char16_t* text) {
  if (text == nullptr) return;
  for (; *text != 0; ++text) *text = upperUnit(*text);
}

void toUpperCopy(const char16_t* source, char16_t* destination) {
  for (; *source != 0; ++source, ++destination) *destination = upperUnit(*source);
  *destination = 0;
}
