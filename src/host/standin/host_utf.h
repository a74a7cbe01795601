// UTF-16 <-> UTF-8 conversion used by the stand-in host for log output and String.
#pragma once

#include <cstddef>
#include <string>

// Appends the UTF-8 form of at most maxUnits UTF-16 units of text (stopping at its terminator)
// to out. A surrogate pair is never split by the limit; a lone surrogate becomes U+FFFD.
// Answers the number of code points appended. A null text appends nothing.
size_t hostAppendUtf8(std::string* out, const char16_t* text, size_t maxUnits = static_cast<size_t>(-1));

// Appends the UTF-8 form of one code point (above U+10FFFF or a surrogate: U+FFFD).
void hostAppendCodePoint(std::string* out, char32_t codePoint);

// The UTF-16 form of narrow text taken as UTF-8. A byte that does not start a well-formed
// UTF-8 sequence is taken as the Latin-1 character of the same value, so nothing is lost.
// A null text gives the empty string.
std::u16string hostUtf8ToUtf16(const char* text);
