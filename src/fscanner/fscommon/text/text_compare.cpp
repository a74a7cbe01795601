// Comparison and case conversion of UTF-16 texts, unit by unit through towlower / towupper.
#include "fscommon/text/text_compare.h"

#include <cwctype>

namespace {

// Compares and converts UTF-16 texts one unit at a time, with all case mapping going through
// mapUnit so that comparisons and conversions agree. The mapping follows the C library's current
// locale. Surrogates are never mapped, so characters stored as pairs match only in the same case.
bool isSurrogate(char16_t unit) {
  return unit >= 0xD800 && unit <= 0xDFFF;
}

// wint_t is 16 bits on Windows and 32 bits elsewhere: pass the unit's value, and keep the unit
// when the mapped value does not fit one unit.
char16_t mapUnit(char16_t unit, std::wint_t (*map)(std::wint_t)) {
  if (isSurrogate(unit)) return unit;
  unsigned long mapped = static_cast<unsigned long>(map(static_cast<std::wint_t>(unit)));
  // The range test comes first, so the cast in the second test loses no bits.
  if (mapped > 0xFFFF || isSurrogate(static_cast<char16_t>(mapped))) return unit;
  return static_cast<char16_t>(mapped);
}

std::wint_t lowerWide(std::wint_t c) {
  return std::towlower(c);
}
std::wint_t upperWide(std::wint_t c) {
  return std::towupper(c);
}

}  // namespace

char16_t lowerUnit(char16_t unit) {
  return mapUnit(unit, lowerWide);
}

char16_t upperUnit(char16_t unit) {
  return mapUnit(unit, upperWide);
}

// Two null pointers compare equal through the pointer test; a single null would be dereferenced.
int compareNoCase(const char16_t* a, const char16_t* b) {
  if (a == b) return 0;
  for (;; ++a, ++b) {
    // The remaining unit is returned unlowered: "ab" against "abC" gives 0 - 67 = -67.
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
    if (la == 0) return 0;  // both texts ended
  }
  return 0;
}

int compareN(const char16_t* a, const char16_t* b, size_t n, bool caseSensitive) {
  if (!caseSensitive) return compareNoCaseN(a, b, n);
  for (size_t i = 0; i < n; ++i) {
    if (a[i] != b[i]) return static_cast<int>(a[i]) - static_cast<int>(b[i]);
    // Equal units that are both 0 end the walk, so nothing past the terminators is read even when
    // n is larger.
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
  // The loop stops at the first difference or at the shared end; only the latter leaves equal
  // units here.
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

// Each unit maps to exactly one unit, so the copy has the source's length.
void toUpperCopy(const char16_t* source, char16_t* destination) {
  for (; *source != 0; ++source, ++destination) *destination = upperUnit(*source);
  *destination = 0;
}
