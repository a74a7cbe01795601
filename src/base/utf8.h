// UTF-8 and UTF-16: the one encoder of a code point into UTF-8, the one strict decoder of a
// UTF-8 sequence, and the surrogate helpers that every conversion of the system is made of. The
// conversions differ only in what they do with a unit or byte that is not part of a well-formed
// text (the store encodes every unit alone, the host's logger writes U+FFFD, names carry bytes
// as lone surrogates), and say so where they are.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

inline bool isHighSurrogate(char32_t unit) {
  return unit >= 0xD800 && unit <= 0xDBFF;
}
inline bool isLowSurrogate(char32_t unit) {
  return unit >= 0xDC00 && unit <= 0xDFFF;
}
// The code point of a surrogate pair.
inline char32_t combineSurrogates(char16_t high, char16_t low) {
  return 0x10000 + ((char32_t(high) - 0xD800) << 10) + (char32_t(low) - 0xDC00);
}

// Writes the UTF-8 form of codePoint (up to U+10FFFF; a surrogate in the generalized three-byte
// form) at out, which must hold 4 bytes. Answers the bytes written, 1 to 4.
inline size_t putUtf8(char32_t codePoint, uint8_t* out) {
  if (codePoint < 0x80) {
    out[0] = uint8_t(codePoint);
    return 1;
  }
  if (codePoint < 0x800) {
    out[0] = uint8_t(0xC0 | (codePoint >> 6));
    out[1] = uint8_t(0x80 | (codePoint & 0x3F));
    return 2;
  }
  if (codePoint < 0x10000) {
    out[0] = uint8_t(0xE0 | (codePoint >> 12));
    out[1] = uint8_t(0x80 | ((codePoint >> 6) & 0x3F));
    out[2] = uint8_t(0x80 | (codePoint & 0x3F));
    return 3;
  }
  out[0] = uint8_t(0xF0 | (codePoint >> 18));
  out[1] = uint8_t(0x80 | ((codePoint >> 12) & 0x3F));
  out[2] = uint8_t(0x80 | ((codePoint >> 6) & 0x3F));
  out[3] = uint8_t(0x80 | (codePoint & 0x3F));
  return 4;
}

// Appends the UTF-8 form of codePoint to out, as putUtf8 writes it.
void appendUtf8(char32_t codePoint, std::string* out);

// Decodes the well-formed UTF-8 sequence at bytes (left bytes available): the shortest form of a
// scalar value (no surrogate, nothing past U+10FFFF). Answers its length with *scalar set, or 0
// when the byte there starts no such sequence.
size_t decodeUtf8(const unsigned char* bytes, size_t left, char32_t* scalar);
