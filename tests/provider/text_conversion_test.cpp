// The narrow/wide conversions of the provider's edge.
#include "provider/text_conversion.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "support/memory_machine.h"
#include "support/scoped_platform.h"

namespace {

// Checks both directions of the conversion and who owns the result. Null input answers null, while
// empty text and text that cannot be converted both answer an allocated empty string. A result
// that is not null is released here with delete[], so a conversion that allocated in another way
// would break these tests.
TEST(TextConversion, NullGivesNull) {
  EXPECT_EQ(narrowToWide(nullptr), nullptr);
  EXPECT_EQ(wideToNarrow(nullptr), nullptr);
}

TEST(TextConversion, AsciiRoundTrips) {
  char16_t* wide = narrowToWide("C:\\cache dir\\");
  ASSERT_NE(wide, nullptr);
  EXPECT_EQ(std::u16string(wide), u"C:\\cache dir\\");
  char* narrow = wideToNarrow(wide);
  ASSERT_NE(narrow, nullptr);
  EXPECT_STREQ(narrow, "C:\\cache dir\\");
  delete[] narrow;
  delete[] wide;
}

TEST(TextConversion, EmptyTextGivesEmptyText) {
  char16_t* wide = narrowToWide("");
  ASSERT_NE(wide, nullptr);
  EXPECT_EQ(wide[0], 0);
  char* narrow = wideToNarrow(u"");
  ASSERT_NE(narrow, nullptr);
  EXPECT_EQ(narrow[0], 0);
  delete[] narrow;
  delete[] wide;
}

// The in-memory machine converts as the native build does (UTF-8), so the cases are the same on
// both builds.
TEST(TextConversion, ConvertsThroughThePlatform) {
  MemoryMachine machine;
  // Declared after machine, so it is destroyed first and never refers to a machine that is gone.
  ScopedPlatform scoped(machine);
  // The accented letter is two bytes and one UTF-16 unit; the last character is four bytes and a
  // surrogate pair.
  char16_t* wide = narrowToWide("caf\xC3\xA9 \xF0\x9F\x98\x80");
  ASSERT_NE(wide, nullptr);
  EXPECT_EQ(std::u16string(wide), u"caf\u00e9 \U0001F600");
  char* narrow = wideToNarrow(wide);
  ASSERT_NE(narrow, nullptr);
  EXPECT_STREQ(narrow, "caf\xC3\xA9 \xF0\x9F\x98\x80");
  delete[] narrow;
  delete[] wide;
}

TEST(TextConversion, UnconvertibleTextGivesEmptyText) {
  MemoryMachine machine;
  ScopedPlatform scoped(machine);
  // 0xD800 is half of a surrogate pair and u'b' cannot complete it. The whole text is given up:
  // the 'a' before it is not kept.
  const char16_t loneSurrogate[] = {u'a', 0xD800, u'b', 0};
  char* narrow = wideToNarrow(loneSurrogate);
  ASSERT_NE(narrow, nullptr);
  EXPECT_EQ(narrow[0], 0);
  delete[] narrow;
}

}  // namespace
