// Parsing the sizes of the size filters.
#include "size_text.h"

#include <cctype>

namespace {

// Turns typed sizes into byte counts and words the refusals. parseSize does the strict parse under
// the LARGEST_SIZE ceiling; sizeProblem runs it first and examines the shape of the text only
// after a refusal, to tell a size that is too large from text that is no size.
constexpr uint64_t LARGEST_SIZE = 0x7FFFFFFFFFFFFFFFull;

// The number of bytes of a unit letter; 0 for a letter that is none.
uint64_t unitBytes(char letter) {
  switch (std::tolower(static_cast<unsigned char>(letter))) {
    case 'k':
      return uint64_t(1) << 10;
    case 'm':
      return uint64_t(1) << 20;
    case 'g':
      return uint64_t(1) << 30;
    case 't':
      return uint64_t(1) << 40;
    default:
      return 0;
  }
}

}  // namespace

bool parseSize(const std::string& text, uint64_t* bytes) {
  size_t digits = 0;
  uint64_t value = 0;
  while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') {
    uint64_t digit = uint64_t(text[digits] - '0');
    // Tested before the multiplication, so value never passes LARGEST_SIZE or wraps: after
    // 922337203685477580 a digit 7 is accepted and an 8 refused.
    if (value > (LARGEST_SIZE - digit) / 10) return false;
    value = value * 10 + digit;
    ++digits;
  }
  if (digits == 0 || text.size() > digits + 1) return false;
  uint64_t unit = digits == text.size() ? 1 : unitBytes(text[digits]);
  // Dividing avoids overflow in the product: with T the quotient is 8388607, so "8388607T" passes
  // and "8388608T", exactly 2^63, does not.
  if (unit == 0 || value > LARGEST_SIZE / unit) return false;
  *bytes = value * unit;
  return true;
}

std::string sizeProblem(const std::string& text) {
  uint64_t bytes = 0;
  if (parseSize(text, &bytes)) return std::string();
  size_t digits = text.find_first_not_of("0123456789");
  if (digits == std::string::npos) digits = text.size();
  bool wellFormed =
      digits > 0 && (digits == text.size() || (digits + 1 == text.size() && unitBytes(text[digits]) != 0));
  if (wellFormed)
    return "'" + text + "' is too large (a file has at most " + std::to_string(LARGEST_SIZE) + " bytes)";
  return "'" + text + "' is no size (such as 4096, 10k, 5M, 2G)";
}
