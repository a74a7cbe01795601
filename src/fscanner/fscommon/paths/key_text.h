// String helpers of the path and drive code: texts as strings and the ASCII lower-casing of keys.
#pragma once

#include <string>

// text as a string; empty for null.
std::u16string toText(const char16_t* text);

// The text with the letters A to Z turned into a to z and every other unit kept, the way the
// C library's tolower treats the units of the keys the resolver compares.
std::u16string lowerAscii(const std::u16string& text);
