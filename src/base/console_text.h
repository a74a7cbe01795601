// Output text as a console that takes UTF-16 is given it: the program writes UTF-8, in pieces
// that may cut a sequence, and names that are not well-formed carry a lone surrogate in its
// generalized three-byte form.
#pragma once

#include <string>

// Decodes carry followed by text into *wide: a well-formed sequence as its scalar (a surrogate
// pair past U+FFFF), the generalized form of a surrogate (ED A0..BF 80..BF) as that unit, each
// other byte that begins no sequence as U+FFFD. A sequence that the end of text cuts short is
// not decoded: it is left in *carry for the next piece (the caller keeps *carry between calls).
void consoleTextToUtf16(const std::string& text, std::u16string* wide, std::string* carry);
