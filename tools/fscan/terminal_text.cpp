// Names as a terminal may be shown them: a control character in a name would otherwise act on
// the terminal (an escape sequence can recolour, move the cursor, retitle the window or worse).
#include <cstdint>
#include <cstdio>

#include "base/utf8.h"
#include "result_writer.h"

namespace {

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
    char32_t codePoint = 0;
    size_t length =
        decodeUtf8(reinterpret_cast<const unsigned char*>(bytes.data()) + at, bytes.size() - at, &codePoint);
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
