// The UTF-8 encoder and decoder.
#include "base/utf8.h"

void appendUtf8(char32_t codePoint, std::string* out) {
  uint8_t bytes[4];
  size_t count = putUtf8(codePoint, bytes);
  out->append(reinterpret_cast<const char*>(bytes), count);
}

size_t decodeUtf8(const unsigned char* bytes, size_t left, char32_t* scalar) {
  if (left == 0) return 0;
  unsigned char b0 = bytes[0];
  if (b0 < 0x80) {
    *scalar = b0;
    return 1;
  }
  size_t length = 0;
  unsigned char low = 0x80, high = 0xBF;  // allowed range of the second byte
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    length = 2;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    length = 3;
    if (b0 == 0xE0) low = 0xA0;   // no overlong form
    if (b0 == 0xED) high = 0x9F;  // no encoded surrogates
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    length = 4;
    if (b0 == 0xF0) low = 0x90;   // no overlong form
    if (b0 == 0xF4) high = 0x8F;  // nothing past U+10FFFF
  } else {
    return 0;
  }
  if (left < length) return 0;
  if (bytes[1] < low || bytes[1] > high) return 0;
  char32_t value = b0 & (0x7F >> length);
  for (size_t k = 1; k < length; ++k) {
    if ((bytes[k] & 0xC0) != 0x80) return 0;
    value = (value << 6) | (bytes[k] & 0x3F);
  }
  *scalar = value;
  return length;
}
