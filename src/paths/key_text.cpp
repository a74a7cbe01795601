// Texts as strings and the case folding of the resolver's keys.
#include "paths/key_text.h"

#include "base/text_compare.h"

std::u16string toText(const char16_t* text) {
  return text ? std::u16string(text) : std::u16string();
}

std::u16string lowerAscii(const std::u16string& text) {
  std::u16string lower(text);
  for (char16_t& unit : lower) unit = lowerUnit(unit);
  return lower;
}
