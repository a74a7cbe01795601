// Texts as strings and ASCII lower-casing of the resolver's keys.
#include "fscommon/paths/key_text.h"

std::u16string toText(const char16_t* text) {
  return text ? std::u16string(text) : std::u16string();
}

std::u16string lowerAscii(const std::u16string& text) {
  std::u16string lower(text);
  for (char16_t& unit : lower) {
    if (unit >= u'A' && unit <= u'Z') unit = static_cast<char16_t>(unit - u'A' + u'a');
  }
  return lower;
}
