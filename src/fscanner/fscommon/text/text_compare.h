// Comparison and case conversion of UTF-16 texts, unit by unit through towlower / towupper.
#pragma once

#include <cstddef>

// The unit passed through the C library's towlower / towupper; surrogate units, and units whose
// mapping would leave the 16-bit range, pass unchanged.
char16_t lowerUnit(char16_t unit);
char16_t upperUnit(char16_t unit);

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
