// Bounded narrow conversion for the cache validity fingerprints.
#include "sidefiles/fingerprint_text.h"

#include "platform/platform.h"

namespace {

bool isHighSurrogate(char16_t unit) {
  return unit >= 0xD800 && unit <= 0xDBFF;
}
bool isLowSurrogate(char16_t unit) {
  return unit >= 0xDC00 && unit <= 0xDFFF;
}

// Units of the character that starts at text: 2 for a surrogate pair, else 1.
size_t characterUnits(const char16_t* text) {
  return isHighSurrogate(text[0]) && isLowSurrogate(text[1]) ? 2 : 1;
}

// Both narrow encodings in use (ANSI code pages, UTF-8) are stateless, so the narrow form of a
// text is the concatenation of its characters' forms: converting one character at a time finds
// where the text must be cut without ever splitting a character.
std::string narrowByCharacters(const char16_t* text) {
  Platform& platform = currentPlatform();
  std::string narrow;
  std::string part;
  for (const char16_t* at = text; *at;) {
    size_t units = characterUnits(at);
    std::u16string character(at, units);
    if (!platform.toNarrow(character.c_str(), &part)) break;
    if (narrow.size() + part.size() > FINGERPRINT_TEXT_BYTES) break;
    narrow += part;
    at += units;
  }
  return narrow;
}

}  // namespace

std::string fingerprintNarrow(const char16_t* text) {
  if (!text) return std::string();
  std::string narrow;
  if (currentPlatform().toNarrow(text, &narrow) && narrow.size() <= FINGERPRINT_TEXT_BYTES) return narrow;
  return narrowByCharacters(text);
}
