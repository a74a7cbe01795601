// Text hash, decimal parsing and formatting, and file-time conversion.
#include "base/text_numbers.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(HashText, KnownValues) {
  struct Case {
    const char16_t* text;
    int divisor;
    int expected;
  } cases[] = {
      {u"", 65536, 0},
      {u"A", 65536, 2405},
      {u"ABC", 65536, 42942},
      {u"123", 65536, 61966},
      {u"A", 1000, 405},
      // h = 3983601404 has its top bit set: as signed it is negative, and the remainder is moved
      // back into 0 .. divisor - 1.
      {u"hello world", 65536, 61180},
      {u"hello world", 1000, 108},
      {u"hello world", 7, 2},
      {u"C:\\Windows\\System32", 65536, 23574},
      {u"anything", 1, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.expected, hashText(c.text, c.divisor)) << "divisor " << c.divisor;
  }
}

TEST(HashText, DivisorThatDoesNotDivideTwoToThe32StaysInRange) {
  const char16_t* texts[] = {u"hello world", u"\xFFFF\xFFFF\xFFFF", u"zzzzzzzzzzzzzzzzzzzz", u"x"};
  const int divisors[] = {3, 1000, 65535, 65537, 2147483647};
  for (const char16_t* text : texts) {
    for (int divisor : divisors) {
      int value = hashText(text, divisor);
      EXPECT_GE(value, 0) << "divisor " << divisor;
      EXPECT_LT(value, divisor) << "divisor " << divisor;
    }
  }
  EXPECT_EQ(0, hashText(u"abc", 0));  // no division by zero
  EXPECT_EQ(0, hashText(u"abc", -5));
}

TEST(ParseInt64, DigitsOnly) {
  struct Case {
    const char16_t* text;
    int64_t expected;
  } cases[] = {
      {u"0", 0},
      {u"123", 123},
      {u"007", 7},
      {u"12a", 0},
      {u"", 0},
      {u"-5", 0},  // the sign is not a digit
      {u"+5", 0},
      {u" 5", 0},
      {u"5 ", 0},
      {u"9223372036854775807", INT64_MAX},
      {u"9223372036854775808", INT64_MAX},  // beyond the range: saturates
      {u"99999999999999999999999", INT64_MAX},
      {u"00000000000000000000123", 123},   // 23 digits
      {u"00000000000000000000012x", 12},   // the 24th unit is ignored
      {u"0000000000000000000001234", 12},  // digits past the 23rd are ignored
      {u"\xFF10", 0},                      // a full-width digit is not a digit
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.expected, parseInt64(c.text));
  }
  EXPECT_EQ(0, parseInt64(nullptr));
}

TEST(FormatUInt32, Digits) {
  struct Case {
    uint32_t value;
    const char16_t* expected;
  } cases[] = {
      {0, u"0"},
      {7, u"7"},
      {10, u"10"},
      {4096, u"4096"},
      {4294967295u, u"4294967295"},
      {1000000000u, u"1000000000"},
  };
  for (const Case& c : cases) {
    char16_t buffer[FORMAT_UINT32_UNITS + 1];
    for (char16_t& unit : buffer) unit = u'#';
    EXPECT_EQ(buffer, formatUInt32(c.value, buffer));
    EXPECT_EQ(std::u16string(c.expected), buffer);
    EXPECT_EQ(u'#', buffer[FORMAT_UINT32_UNITS]);
  }
  const char16_t* shared = formatUInt32(31, nullptr);
  ASSERT_NE(nullptr, shared);
  EXPECT_EQ(std::u16string(u"31"), shared);
  EXPECT_EQ(shared, formatUInt32(4294967295u, nullptr));
  EXPECT_EQ(std::u16string(u"4294967295"), shared);
}

TEST(FileTimeToUnixTime, TruncatesTowardZero) {
  const uint64_t epoch = 116444736000000000ull;
  struct Case {
    uint64_t fileTime;
    int64_t expected;
  } cases[] = {
      {epoch, 0},
      {epoch + 10000000, 1},
      {epoch + 19999999, 1},
      {epoch - 15000000, -1},  // toward zero, not floor
      {epoch - 5000000, 0},
      {0, -11644473600},
      {epoch + 17000000000000000ull, 1700000000},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.expected, fileTimeToUnixTime(c.fileTime)) << "fileTime " << c.fileTime;
  }
}

}  // namespace
