// Decoding output text for a UTF-16 console.
#include "base/console_text.h"

#include "base/utf8.h"

namespace {

// The number of bytes of the UTF-8 sequence that lead begins; 0 for a byte that begins none.
size_t sequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

// Whether bytes[0..left) is the beginning of a sequence that more bytes may complete.
bool cutSequence(const unsigned char* bytes, size_t left) {
  size_t length = sequenceLength(bytes[0]);
  if (length <= left) return false;
  for (size_t i = 1; i < left; ++i)
    if ((bytes[i] & 0xC0) != 0x80) return false;
  return true;
}

void appendUnits(char32_t scalar, std::u16string* out) {
  if (scalar < 0x10000) {
    out->push_back(char16_t(scalar));
    return;
  }
  out->push_back(char16_t(0xD800 + ((scalar - 0x10000) >> 10)));
  out->push_back(char16_t(0xDC00 + ((scalar - 0x10000) & 0x3FF)));
}

bool isGeneralizedSurrogate(const unsigned char* bytes, size_t left) {
  return left >= 3 && bytes[0] == 0xED && (bytes[1] & 0xE0) == 0xA0 && (bytes[2] & 0xC0) == 0x80;
}

}  // namespace

void consoleTextToUtf16(const std::string& piece, std::u16string* wide, std::string* carry) {
  std::string text = *carry + piece;
  const unsigned char* bytes = reinterpret_cast<const unsigned char*>(text.data());
  carry->clear();
  for (size_t at = 0; at < text.size();) {
    char32_t scalar = 0;
    size_t length = decodeUtf8(bytes + at, text.size() - at, &scalar);
    if (length > 0) {
      appendUnits(scalar, wide);
      at += length;
    } else if (isGeneralizedSurrogate(bytes + at, text.size() - at)) {
      wide->push_back(char16_t(0xD000 | ((bytes[at + 1] & 0x3F) << 6) | (bytes[at + 2] & 0x3F)));
      at += 3;
    } else if (cutSequence(bytes + at, text.size() - at)) {
      carry->assign(text, at, std::string::npos);
      return;
    } else {
      wide->push_back(u'\xFFFD');
      ++at;
    }
  }
}
