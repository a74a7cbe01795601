// Tests of the side files' keys: the narrow form of a text as the fingerprints and reports keep it,
// and the key of a cached root.
#include "sidefiles/root_key.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/platform.h"
#include "sidefiles/fingerprint_text.h"

namespace {

// --- Root keys and narrow forms ----------------------------------------------------------

TEST(RootKey, DropsOneTrailingSeparator) {
  struct Case {
    const char16_t* root;
    const char* key;
  } cases[] = {
      {u"C:\\Data", "C:\\Data"},
      {u"C:\\Data\\", "C:\\Data"},
      {u"C:\\Data/", "C:\\Data"},
      {u"C:\\Data\\\\", "C:\\Data\\"},
      {u"C:\\", "C:"},
      {u"\\", ""},
      {u"", ""},
      {nullptr, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(rootKey(c.root), c.key) << c.key;
}

TEST(RootKey, LongRootIsCutTo259Bytes) {
  std::u16string root = u"C:\\" + std::u16string(300, u'a') + u"\\";
  EXPECT_EQ(rootKey(root.c_str()), "C:\\" + std::string(256, 'a'));
}

TEST(FingerprintNarrow, LongTextIsCutAfterWholeCharacters) {
  // Characters that take more than one byte in a multibyte code page must not be split.
  for (const char16_t* unit : {u"\u00e9", u"\u20ac", u"\U0001F600"}) {
    std::u16string text;
    for (int i = 0; i < 300; ++i) text += unit;
    std::string full;
    if (!currentPlatform().toNarrow(text.c_str(), &full)) continue;  // not in this code page
    ASSERT_GT(full.size(), FINGERPRINT_TEXT_BYTES);
    std::string cut = fingerprintNarrow(text.c_str());
    EXPECT_LE(cut.size(), FINGERPRINT_TEXT_BYTES);
    EXPECT_EQ(full.compare(0, cut.size(), cut), 0) << "not a prefix";
    std::string oneCharacter;
    ASSERT_TRUE(currentPlatform().toNarrow(unit, &oneCharacter));
    EXPECT_EQ(cut.size() % oneCharacter.size(), 0u) << "a character was split";
    EXPECT_GT(cut.size() + oneCharacter.size(), FINGERPRINT_TEXT_BYTES) << "cut too early";
  }
}

TEST(FingerprintNarrow, ShortTextIsItsWholeNarrowForm) {
  EXPECT_EQ(fingerprintNarrow(u"C:\\Program Files\\x.exe"), "C:\\Program Files\\x.exe");
  EXPECT_EQ(fingerprintNarrow(std::u16string(259, u'x').c_str()), std::string(259, 'x'));
  EXPECT_EQ(fingerprintNarrow(std::u16string(260, u'x').c_str()), std::string(259, 'x'));
  EXPECT_EQ(fingerprintNarrow(nullptr), "");
}

TEST(FingerprintNarrow, UnconvertibleCharacterEndsTheText) {
  std::string probe;
  if (currentPlatform().toNarrow(u"\xD800", &probe)) GTEST_SKIP() << "a lone surrogate converts here";
  const char16_t text[] = {u'a', u'b', 0xD800, u'c', u'd', 0};
  EXPECT_EQ(fingerprintNarrow(text), "ab");
}

}  // namespace
