// UTF-16 <-> UTF-8 conversion with escaped bytes for names that are not UTF-8.
#include "platform/utf8_text.h"

#include <cstdint>

namespace {

constexpr char16_t STAND_IN_BASE = 0xF000;  // U+F000 + c stands for a character c Windows names refuse
constexpr char16_t ESCAPE_BASE = 0xDC00;    // U+DC80..U+DCFF carry the bytes 0x80..0xFF

// The characters a Windows name cannot hold: controls 1..31 and \ * ? : " < > |, as bit c of
// one mask for c below 64 and bit c - 64 of another up to 127.
bool refusedInNames(uint32_t c) {
  constexpr uint64_t kBelow64 = 0xFFFFFFFEull | (1ull << '"') | (1ull << '*') | (1ull << ':') |
                                (1ull << '<') | (1ull << '>') | (1ull << '?');
  constexpr uint64_t kBelow128 = (1ull << ('\\' - 64)) | (1ull << ('|' - 64));
  if (c < 64) return (kBelow64 >> c) & 1;
  if (c < 128) return (kBelow128 >> (c - 64)) & 1;
  return false;
}

// True for the stand-in of a refused character.
bool isStandIn(uint32_t unit) {
  return unit >= STAND_IN_BASE && unit < STAND_IN_BASE + 0x80 && refusedInNames(unit - STAND_IN_BASE);
}

bool isContinuation(unsigned char b) {
  return (b & 0xC0) == 0x80;
}

// Decodes one valid shortest-form sequence at bytes[i]; returns its length, or 0 when the byte
// there does not start one.
size_t decodeSequence(const std::string& bytes, size_t i, uint32_t* scalar) {
  unsigned char b0 = static_cast<unsigned char>(bytes[i]);
  size_t left = bytes.size() - i;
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
    if (b0 == 0xE0) low = 0xA0;
    if (b0 == 0xED) high = 0x9F;  // no encoded surrogates
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    length = 4;
    if (b0 == 0xF0) low = 0x90;
    if (b0 == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (left < length) return 0;
  unsigned char b1 = static_cast<unsigned char>(bytes[i + 1]);
  if (b1 < low || b1 > high) return 0;
  uint32_t value = b0 & (0x7F >> length);
  for (size_t k = 1; k < length; ++k) {
    unsigned char b = static_cast<unsigned char>(bytes[i + k]);
    if (!isContinuation(b)) return 0;
    value = (value << 6) | (b & 0x3F);
  }
  *scalar = value;
  return length;
}

void appendUtf8(uint32_t scalar, std::string* out) {
  if (scalar < 0x80) {
    out->push_back(static_cast<char>(scalar));
  } else if (scalar < 0x800) {
    out->push_back(static_cast<char>(0xC0 | (scalar >> 6)));
    out->push_back(static_cast<char>(0x80 | (scalar & 0x3F)));
  } else if (scalar < 0x10000) {
    out->push_back(static_cast<char>(0xE0 | (scalar >> 12)));
    out->push_back(static_cast<char>(0x80 | ((scalar >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (scalar & 0x3F)));
  } else {
    out->push_back(static_cast<char>(0xF0 | (scalar >> 18)));
    out->push_back(static_cast<char>(0x80 | ((scalar >> 12) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | ((scalar >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (scalar & 0x3F)));
  }
}

}  // namespace

// No byte sequence gives more UTF-16 units than it has bytes (a four-byte sequence gives two
// units, an escaped byte one), so the text is written into a buffer of the bytes' length and cut
// to the units written.
std::u16string utf8ToUtf16(const std::string& bytes, Utf8NameMapping mapping) {
  std::u16string out(bytes.size(), u'\0');
  char16_t* units = &out[0];
  size_t n = 0;
  bool names = mapping == Utf8NameMapping::Name;
  size_t i = 0;
  while (i < bytes.size()) {
    unsigned char b = static_cast<unsigned char>(bytes[i]);
    // Printable ASCII other than the refused characters stands for itself.
    if (b >= 0x20 && b < 0x80 && !(names && refusedInNames(b))) {
      units[n++] = b;
      ++i;
      continue;
    }
    uint32_t scalar = 0;
    size_t length = decodeSequence(bytes, i, &scalar);
    if (length == 0 || (names && isStandIn(scalar))) {
      // Not representable as itself: carry each byte of the sequence (or the one bad byte).
      size_t count = length ? length : 1;
      for (size_t k = 0; k < count; ++k)
        units[n++] = static_cast<char16_t>(ESCAPE_BASE + static_cast<unsigned char>(bytes[i + k]));
      i += count;
      continue;
    }
    if (names && refusedInNames(scalar)) scalar += STAND_IN_BASE;
    if (scalar < 0x10000) {
      units[n++] = static_cast<char16_t>(scalar);
    } else {
      scalar -= 0x10000;
      units[n++] = static_cast<char16_t>(0xD800 + (scalar >> 10));
      units[n++] = static_cast<char16_t>(0xDC00 + (scalar & 0x3FF));
    }
    i += length;
  }
  out.resize(n);
  return out;
}

bool utf16ToUtf8(const std::u16string& text, Utf8NameMapping mapping, std::string* out) {
  std::string bytes;
  bytes.reserve(text.size());
  bool names = mapping == Utf8NameMapping::Name;
  for (size_t i = 0; i < text.size(); ++i) {
    char16_t unit = text[i];
    if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
      uint32_t scalar = 0x10000 + ((uint32_t(unit) - 0xD800) << 10) + (uint32_t(text[i + 1]) - 0xDC00);
      appendUtf8(scalar, &bytes);
      ++i;
    } else if (unit >= 0xDC80 && unit <= 0xDCFF) {
      bytes.push_back(static_cast<char>(unit - ESCAPE_BASE));
    } else if (unit >= 0xD800 && unit <= 0xDFFF) {
      return false;
    } else if (names && isStandIn(unit)) {
      bytes.push_back(static_cast<char>(unit - STAND_IN_BASE));
    } else {
      appendUtf8(unit, &bytes);
    }
  }
  *out = bytes;
  return true;
}
