// UTF-16 <-> UTF-8 conversion used by the stand-in host for log output and String.
#include "host/standin/host_utf.h"

namespace {

bool isHigh(char16_t u) {
  return u >= 0xD800 && u <= 0xDBFF;
}
bool isLow(char16_t u) {
  return u >= 0xDC00 && u <= 0xDFFF;
}

// Length of the well-formed UTF-8 sequence at s and its code point, or 0 when it is not one.
size_t decodeUtf8(const unsigned char* s, char32_t* cp) {
  unsigned char b = s[0];
  size_t n;
  char32_t v;
  if (b < 0x80) {
    *cp = b;
    return 1;
  } else if (b >= 0xC2 && b <= 0xDF) {
    n = 2, v = b & 0x1F;
  } else if (b >= 0xE0 && b <= 0xEF) {
    n = 3, v = b & 0x0F;
  } else if (b >= 0xF0 && b <= 0xF4) {
    n = 4, v = b & 0x07;
  } else {
    return 0;
  }
  for (size_t i = 1; i < n; ++i) {
    if ((s[i] & 0xC0) != 0x80) return 0;  // also stops at the terminator
    v = (v << 6) | (s[i] & 0x3F);
  }
  static const char32_t kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
  if (v < kMin[n] || v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF)) return 0;
  *cp = v;
  return n;
}

}  // namespace

void hostAppendCodePoint(std::string* out, char32_t cp) {
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
  if (cp < 0x80) {
    out->push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out->push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out->push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out->push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out->push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out->push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

size_t hostAppendUtf8(std::string* out, const char16_t* text, size_t maxUnits) {
  if (text == nullptr) return 0;
  size_t points = 0;
  size_t i = 0;
  while (i < maxUnits && text[i] != 0) {
    char16_t u = text[i];
    if (isHigh(u) && i + 1 >= maxUnits) break;  // the limit would split a pair
    if (isHigh(u) && isLow(text[i + 1])) {
      hostAppendCodePoint(out,
                          0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) + (text[i + 1] - 0xDC00));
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
  while (*s != 0) {
    char32_t cp;
    size_t n = decodeUtf8(s, &cp);
    if (n == 0) {
      cp = *s;
      n = 1;
    }
    if (cp >= 0x10000) {
      out.push_back(static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
    s += n;
  }
  return out;
}
