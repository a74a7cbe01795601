// Length, copy, search, replacement and composition of null-terminated UTF-16 texts.
#pragma once

#include <cstddef>

// Number of units before the terminator; 0 for a null text.
size_t textLength(const char16_t* text);

// Copies source with its terminator into destination, which must hold textLength(source) + 1
// units. Returns destination.
char16_t* textCopy(char16_t* destination, const char16_t* source);

// Copies source with its terminator into destination of destinationUnits units. When it does
// not fit (or an argument is null, or destinationUnits is 0) returns false and leaves
// destination as it was.
bool textCopyN(char16_t* destination, size_t destinationUnits, const char16_t* source);

// True when the text holds '*' or '?'. A null text holds neither.
bool hasWildcard(const char16_t* text);

// A new text directory + '\' (only when directory does not already end in one) + name +
// suffix, allocated with std::malloc (release with std::free). Null when any argument is null
// or the block cannot be had.
char16_t* joinPath(const char16_t* directory, const char16_t* name, const char16_t* suffix);

// First occurrence of part in text by exact unit comparison, or null. An empty text yields the
// text itself when part is empty, null otherwise; an empty part yields the start of a non-empty
// text.
const char16_t* findSubstring(const char16_t* text, const char16_t* part);
char16_t* findSubstring(char16_t* text, const char16_t* part);

// Replaces every unit equal to from by to, in place. A null or empty text is left alone.
void replaceChar(char16_t* text, char16_t from, char16_t to);

// Scans from first to last, both inclusive, for unit. Null when first lies after last or the
// unit is absent.
const char16_t* findCharInRange(const char16_t* first, const char16_t* last, char16_t unit);

// Puts prefix in front of the text in buffer (sizeInUnits units). Fails, leaving the buffer
// unchanged, when textLength(prefix) + textLength(buffer) + 2 exceeds sizeInUnits (the rule
// keeps one unit spare beyond the terminator).
bool prependText(const char16_t* prefix, char16_t* buffer, size_t sizeInUnits);
