// UTF-16 <-> UTF-8 conversion used by the stand-in host for log output and String.
#include "host/standin/host_utf.h"

#include <cstring>

#include "base/utf8.h"

// Converts text between UTF-16 and UTF-8 one code point at a time. Towards UTF-8, surrogate pairs
// are joined first and each code point passes through one function that replaces invalid values;
// towards UTF-16, large code points are split into pairs.
void hostAppendCodePoint(std::string* out, char32_t cp) {
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
  appendUtf8(cp, out);
}

size_t hostAppendUtf8(std::string* out, const char16_t* text, size_t maxUnits) {
  if (text == nullptr) return 0;
  size_t points = 0;
  size_t i = 0;
  while (i < maxUnits && text[i] != 0) {
    char16_t u = text[i];
    if (isHighSurrogate(u) && i + 1 >= maxUnits) break;  // the limit would split a pair
    // i + 1 is within the limit here, and since text[i] is not the terminator, text[i + 1] can be
    // read.
    if (isHighSurrogate(u) && isLowSurrogate(text[i + 1])) {
      hostAppendCodePoint(out, combineSurrogates(u, text[i + 1]));
      i += 2;
    } else {
      hostAppendCodePoint(out, u);
      i += 1;
    }
    ++points;
  }
  return points;
}

std::u16string hostUtf8ToUtf16(const char* text) {
  std::u16string out;
  if (text == nullptr) return out;
  const unsigned char* s = reinterpret_cast<const unsigned char*>(text);
  size_t left = std::strlen(text);
  while (left > 0) {
    char32_t cp;
    size_t n = decodeUtf8(s, left, &cp);
    if (n == 0) {
      // Taking one byte also keeps the loop advancing.
      cp = *s;
      n = 1;
    }
    if (cp >= 0x10000) {
      // U+1F600 leaves 0xF600 after the subtraction: the upper bits 0x3D give 0xD83D, the lower
      // ten bits 0x200 give 0xDE00.
      out.push_back(static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
    s += n;
    left -= n;
  }
  return out;
}
