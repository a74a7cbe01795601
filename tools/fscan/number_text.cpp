// Reading the numeric options.
#include "number_text.h"

bool parseWholeNumber(const std::string& text, uint64_t lowest, uint64_t highest, uint64_t* value) {
  if (text.empty()) return false;
  uint64_t number = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    uint64_t digit = uint64_t(c - '0');
    // number * 10 + digit > highest, asked without overflow.
    if (number > highest / 10 || (number == highest / 10 && digit > highest % 10)) return false;
    number = number * 10 + digit;
  }
  if (number < lowest) return false;
  *value = number;
  return true;
}
