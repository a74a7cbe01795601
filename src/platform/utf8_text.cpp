// UTF-16 <-> UTF-8 conversion with escaped bytes for names that are not UTF-8.
#include "platform/utf8_text.h"

#include <cstdint>

#include "base/utf8.h"

namespace {

constexpr char16_t STAND_IN_BASE = 0xF000;  // U+F000 + c stands for a character c Windows names refuse
constexpr char16_t ESCAPE_BASE = 0xDC00;    // U+DC80..U+DCFF carry the bytes 0x80..0xFF

// The characters a Windows name cannot hold: controls 1..31 and \ * ? : " < > |, as bit c of
// one mask for c below 64 and bit c - 64 of another up to 127.
bool refusedInNames(uint32_t c) {
  constexpr uint64_t BELOW64 = 0xFFFFFFFEull | (1ull << '"') | (1ull << '*') | (1ull << ':') | (1ull << '<') |
                               (1ull << '>') | (1ull << '?');
  constexpr uint64_t BELOW128 = (1ull << ('\\' - 64)) | (1ull << ('|' - 64));
  if (c < 64) return (BELOW64 >> c) & 1;
  if (c < 128) return (BELOW128 >> (c - 64)) & 1;
  return false;
}

// True for the stand-in of a refused character.
bool isStandIn(uint32_t unit) {
  return unit >= STAND_IN_BASE && unit < STAND_IN_BASE + 0x80 && refusedInNames(unit - STAND_IN_BASE);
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
    char32_t scalar = 0;
    size_t length =
        decodeUtf8(reinterpret_cast<const unsigned char*>(bytes.data()) + i, bytes.size() - i, &scalar);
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

// The text is checked first (an unpaired surrogate that no byte stands for refuses it), then
// written into out in place, so that a caller's buffer is reused from text to text.
bool utf16ToUtf8(const std::u16string& text, Utf8NameMapping mapping, std::string* out) {
  bool ascii = true;
  for (size_t i = 0; i < text.size(); ++i) {
    char16_t unit = text[i];
    if (unit < 0x80) continue;
    ascii = false;
    if (isHighSurrogate(unit) && i + 1 < text.size() && isLowSurrogate(text[i + 1])) {
      ++i;
    } else if (unit >= 0xD800 && unit <= 0xDFFF && !(unit >= 0xDC80 && unit <= 0xDCFF)) {
      return false;
    }
  }
  out->clear();
  if (ascii) {
    // ASCII stands for itself: the refused characters of names are carried by stand-ins, which
    // are not ASCII.
    // (Appending the range itself would build a temporary string from the units first.)
    out->resize(text.size());
    for (size_t i = 0; i < text.size(); ++i) (*out)[i] = static_cast<char>(text[i]);
    return true;
  }
  out->reserve(text.size() + text.size() / 2);
  bool names = mapping == Utf8NameMapping::Name;
  for (size_t i = 0; i < text.size(); ++i) {
    char16_t unit = text[i];
    if (isHighSurrogate(unit) && i + 1 < text.size() && isLowSurrogate(text[i + 1])) {
      appendUtf8(combineSurrogates(unit, text[i + 1]), out);
      ++i;
    } else if (unit >= 0xDC80 && unit <= 0xDCFF) {
      out->push_back(static_cast<char>(unit - ESCAPE_BASE));
    } else if (names && isStandIn(unit)) {
      out->push_back(static_cast<char>(unit - STAND_IN_BASE));
    } else {
      appendUtf8(unit, out);
    }
  }
  return true;
}
