// Names as a terminal may be shown them: a control character in a name would otherwise act on
// the terminal (an escape sequence can recolour, move the cursor, retitle the window or worse).
#include <cstdint>
#include <cstdio>

#include "result_writer.h"

namespace {

// The length of the well-formed UTF-8 sequence at bytes[at] (shortest form, no surrogate, at
// most U+10FFFF), with its code point; 0 when the byte there starts none.
size_t sequenceAt(const std::string& bytes, size_t at, uint32_t* codePoint) {
  uint8_t lead = uint8_t(bytes[at]);
  size_t length = lead < 0x80                    ? 1
                  : lead >= 0xC2 && lead <= 0xDF ? 2
                  : lead >= 0xE0 && lead <= 0xEF ? 3
                  : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                 : 0;
  if (length == 0 || bytes.size() - at < length) return 0;
  uint32_t value = length == 1 ? lead : lead & (0x7F >> length);
  for (size_t i = 1; i < length; ++i) {
    uint8_t next = uint8_t(bytes[at + i]);
    if ((next & 0xC0) != 0x80) return 0;
    value = value << 6 | (next & 0x3F);
  }
  static const uint32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
  if (value < kLeast[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0;
  *codePoint = value;
  return length;
}

void appendHex(uint8_t byte, std::string* out) {
  char text[5];
  std::snprintf(text, sizeof text, "\\x%02x", byte);
  out->append(text);
}

}  // namespace

std::string terminalText(const std::string& bytes) {
  std::string shown;
  shown.reserve(bytes.size());
  for (size_t at = 0; at < bytes.size();) {
    uint32_t codePoint = 0;
    size_t length = sequenceAt(bytes, at, &codePoint);
    if (length == 0) {
      appendHex(uint8_t(bytes[at]), &shown);
      ++at;
      continue;
    }
    bool control = codePoint < 0x20 || (codePoint >= 0x7F && codePoint <= 0x9F);
    if (!control) {
      shown.append(bytes, at, length);
    } else if (codePoint == '\t') {
      shown.append("\\t");
    } else if (codePoint == '\n') {
      shown.append("\\n");
    } else if (codePoint == '\r') {
      shown.append("\\r");
    } else {
      for (size_t i = 0; i < length; ++i) appendHex(uint8_t(bytes[at + i]), &shown);
    }
    at += length;
  }
  return shown;
}
