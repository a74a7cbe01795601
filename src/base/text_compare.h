// Comparison and case conversion of UTF-16 texts, unit by unit with one fixed case mapping.
//
// Case folding is the same in every process whatever locale it runs in: the letters A to Z and
// a to z map to each other and every other unit stays as it is (what the C library's towlower
// and towupper give in the C locale, which a process has until something sets another). Index
// keys written by one process are therefore the keys that every other process searches with,
// and within one process upper-cased keys and lower-cased comparisons always agree.
#pragma once

#include <cstddef>

// The unit with a letter A..Z turned into a..z (lowerUnit) or a..z into A..Z (upperUnit); every
// other unit, in every locale, unchanged.
inline char16_t lowerUnit(char16_t unit) {
  return unit >= u'A' && unit <= u'Z' ? char16_t(unit + (u'a' - u'A')) : unit;
}
inline char16_t upperUnit(char16_t unit) {
  return unit >= u'a' && unit <= u'z' ? char16_t(unit - (u'a' - u'A')) : unit;
}

// 0 when a and b are the same pointer. Otherwise walks both texts: where either unit is 0 it
// returns a's unit minus b's unit as they stand; else compares lowered units and returns their
// difference at the first mismatch.
int compareNoCase(const char16_t* a, const char16_t* b);

// 0 when n is 0. Compares up to n lowered units and returns the difference of the first pair
// that differs, else 0 (also when both texts end before n units).
int compareNoCaseN(const char16_t* a, const char16_t* b, size_t n);

// Case-sensitive: ordinal comparison of at most n units by unsigned value (as wcsncmp), the sign
// of the result telling the order; otherwise compareNoCaseN.
int compareN(const char16_t* a, const char16_t* b, size_t n, bool caseSensitive);

// Case-sensitive: ordinal comparison by unsigned unit values answering exactly -1, 0 or 1;
// otherwise compareNoCase.
int compareText(const char16_t* a, const char16_t* b, bool caseSensitive);

// Replace every unit of text by its lowered / uppered form. A null text is left alone.
void toLowerInPlace(char16_t* text);
void toUpperInPlace(char16_t* text);

// Writes the uppered units of source and a terminator into destination, which must hold
// textLength(source) + 1 units.
void toUpperCopy(const char16_t* source, char16_t* destination);
