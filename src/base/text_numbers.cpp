// Text hash, decimal conversions and file-time conversion.
#include "base/text_numbers.h"

// Converts between texts and numbers: a bounded hash, decimal parsing and formatting, and file
// times to Unix seconds.
int hashText(const char16_t* text, int divisor) {
  if (divisor <= 0) return 0;
  uint32_t h = 0;
  for (;; ++text) {
    // The terminator is mixed in before the loop ends: "A" gives 65, then 65 * 37 + 0 = 2405,
    // which is 5 for divisor 10.
    h = h * 37u + *text;
    if (*text == 0) break;
  }
  int remainder = static_cast<int>(static_cast<int32_t>(h) % divisor);
  // The C++ remainder takes the sign of h, so -3 with divisor 10 becomes 7.
  return remainder < 0 ? remainder + divisor : remainder;
}

// At most this many leading units are examined and converted.
constexpr int PARSE_INT64_MAX_DIGITS = 23;

int64_t parseInt64(const char16_t* text) {
  if (text == nullptr) return 0;
  uint64_t value = 0;
  bool saturated = false;
  for (int i = 0; i < PARSE_INT64_MAX_DIGITS && text[i] != 0; ++i) {
    char16_t unit = text[i];
    if (unit < u'0' || unit > u'9') return 0;
    unsigned digit = static_cast<unsigned>(unit - u'0');
    // Tested before multiplying, so value never overflows: 922337203685477580 still accepts digit
    // 7 but saturates on 8. The loop runs on afterwards, since a later non-digit must still give
    // 0.
    if (value > (static_cast<uint64_t>(INT64_MAX) - digit) / 10) saturated = true;
    if (!saturated) value = value * 10 + digit;
  }
  return saturated ? INT64_MAX : static_cast<int64_t>(value);
}

namespace {
char16_t sharedFormatBuffer[FORMAT_UINT32_UNITS];
}

char16_t* formatUInt32(uint32_t value, char16_t* buffer) {
  if (buffer == nullptr) buffer = sharedFormatBuffer;
  char16_t digits[FORMAT_UINT32_UNITS];
  int count = 0;
  // The body runs once even for 0, giving "0"; digits arrive lowest first and are reversed below.
  do {
    digits[count++] = static_cast<char16_t>(u'0' + value % 10);
    value /= 10;
  } while (value != 0);
  for (int i = 0; i < count; ++i) buffer[i] = digits[count - 1 - i];
  buffer[count] = 0;
  return buffer;
}

// 100 ns units between 1601-01-01 and 1970-01-01.
constexpr uint64_t FILETIME_UNIX_EPOCH = 116444736000000000ull;

int64_t fileTimeToUnixTime(uint64_t fileTime) {
  // Unsigned subtraction wraps, so a time before 1970 becomes the negative difference.
  int64_t units = static_cast<int64_t>(fileTime - FILETIME_UNIX_EPOCH);
  return units / 10000000;
}
