// String helpers of the path and drive code: texts as strings and the ASCII lower-casing of keys.
#pragma once

#include <string>

// text as a string; empty for null.
std::u16string toText(const char16_t* text);

// The text with the letters A to Z turned into a to z and every other unit kept: the resolver's
// keys fold case with the text utilities' one fixed mapping (lowerUnit), whatever the locale.
std::u16string lowerAscii(const std::u16string& text);
