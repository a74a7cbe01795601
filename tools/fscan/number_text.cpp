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

std::string wholeNumberProblem(const std::string& text, uint64_t lowest, uint64_t highest, uint64_t* value) {
  if (parseWholeNumber(text, lowest, highest, value)) return std::string();
  if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos)
    return "'" + text + "' is not a whole number (decimal digits only)";
  // Digits alone: past the range on one side or the other. A number too long for 64 bits is past
  // the top; one that fits is compared with the bottom.
  uint64_t number = 0;
  bool below = parseWholeNumber(text, 0, UINT64_MAX, &number) && number < lowest;
  if (below) return std::to_string(number) + " is too small (the least is " + std::to_string(lowest) + ")";
  size_t first = text.find_first_not_of('0');
  std::string shown = first == std::string::npos ? "0" : text.substr(first);
  return shown + " is too large (the most is " + std::to_string(highest) + ")";
}
