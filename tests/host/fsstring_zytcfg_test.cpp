// Tests of the host's String and of ZytCfg's key file.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "host/fsstring.h"
#include "host/standin/zytcfg/key_store.h"
#include "host/zytcfg.h"

namespace {

// length() and charAt() count UTF-16 units, not bytes: the five bytes of the second-last valid
// word, caf plus a two-byte letter, give 4, and x followed by the emoji gives 3, because the emoji
// is a surrogate pair.
TEST(String, NarrowTextLengthAndCharacters) {
  struct Case {
    const char* text;
    const char* narrow;
    std::u16string wide;
  } cases[] = {
      {"12a", "12a", u"12a"},
      {"", "", u""},
      {nullptr, "", u""},
      {"caf\xC3\xA9", "caf\xC3\xA9", u"caf\u00e9"},
      {"x\xF0\x9F\x98\x80", "x\xF0\x9F\x98\x80", u"x\U0001F600"},
      {"bad\xFFz", "bad\xFFz", u"bad\u00ffz"},  // not UTF-8: kept byte for byte
  };
  for (const Case& c : cases) {
    String s(c.text);
    EXPECT_STREQ(static_cast<const char*>(s), c.narrow);
    ASSERT_EQ(s.length(), static_cast<int>(c.wide.size())) << c.narrow;
    for (int i = 0; i < s.length(); ++i) EXPECT_EQ(s.charAt(i), c.wide[i]) << c.narrow << " at " << i;
    // An index just outside either end answers 0.
    EXPECT_EQ(s.charAt(-1), 0);
    EXPECT_EQ(s.charAt(s.length()), 0);
  }
}

TEST(String, CompareTo) {
  struct Case {
    const char* a;
    const char* b;
    int ignoreCase;
    int sign;
  } cases[] = {
      {"abc", "abc", 0, 0},   {"abc", "ABC", 0, 1},   {"abc", "ABC", 1, 0}, {"abc", "abd", 0, -1},
      {"ab", "abc", 0, -1},   {"abc", "ab", 1, 1},    {"", "", 0, 0},       {"", "a", 0, -1},
      {"true", "True", 0, 1}, {"true", "True", 1, 0},
  };
  for (const Case& c : cases) {
    int r = String(c.a).compareTo(String(c.b), c.ignoreCase);
    // The size of the result is not checked, so it is folded to -1, 0 or 1 first.
    int sign = r < 0 ? -1 : (r > 0 ? 1 : 0);
    EXPECT_EQ(sign, c.sign) << c.a << " vs " << c.b << " ignoreCase " << c.ignoreCase;
  }
}

// A String lives in the room its declaration gives it: the host's constructor and destructor
// touch nothing past it, whatever the text's length.
TEST(String, StaysInsideItsRoom) {
  for (size_t length : {0u, 15u, 16u, 300u, 70000u}) {
    std::string text(length, 'x');
    alignas(16) unsigned char block[sizeof(String) + 64];
    std::memset(block, 0xA5, sizeof block);
    String* s = new (block) String(text.c_str());
    EXPECT_EQ(static_cast<size_t>(s->length()), length);
    EXPECT_EQ(std::string(*s), text);
    s->~String();
    for (size_t i = sizeof(String); i < sizeof block; ++i) ASSERT_EQ(block[i], 0xA5) << "length " << length;
  }
  EXPECT_GE(sizeof(String), size_t(String::ROOM));
  EXPECT_EQ(alignof(String) % 16, 0u);
}

class ZytCfgTest : public ::testing::Test {
 protected:
  void TearDown() override {
    hostKeysClear();
    if (!path_.empty()) std::remove(path_.c_str());
  }
  std::string writeFile(const char* text) {
    path_ = ::testing::TempDir() + "zytcfg_test.cfg";
    FILE* f = std::fopen(path_.c_str(), "wb");
    std::fwrite(text, 1, std::strlen(text), f);
    std::fclose(f);
    return path_;
  }
  std::string path_;
};

TEST_F(ZytCfgTest, KeyFileLines) {
  std::string path = writeFile(
      "\xEF\xBB\xBF# trace settings\r\n"
      "common_trace_path = C:\\logs\\ \r\n"
      "   # indented comment=ignored\n"
      "trace_nested_folder_limit=12\n"
      "no equals sign here\n"
      "=no key\n"
      "empty=\n"
      "url=a=b#c\n"
      "trace_nested_folder_limit=7\n"
      "last=unterminated");
  ASSERT_TRUE(hostKeysLoadFile(path.c_str()));
  struct Case {
    const char* key;
    const char* value;
  } cases[] = {
      {"common_trace_path", "C:\\logs\\"},
      {"trace_nested_folder_limit", "7"},  // the later line wins
      {"# indented comment", ""},
      {"no equals sign here", ""},
      {"", ""},
      {"empty", ""},
      {"url", "a=b#c"},
      {"last", "unterminated"},
      {"COMMON_TRACE_PATH", ""},  // keys compare exactly
      {"missing", ""},
  };
  for (const Case& c : cases) {
    String v = ZytCfg::getKey(String(c.key));
    EXPECT_STREQ(v, c.value) << c.key;
  }
}

TEST_F(ZytCfgTest, MissingFileClearsAndSetKeyOverrides) {
  hostKeysSet("k", "v");
  EXPECT_STREQ(ZytCfg::getKey("k"), "v");
  EXPECT_FALSE(hostKeysLoadFile((::testing::TempDir() + "no/such/file.cfg").c_str()));
  EXPECT_EQ(ZytCfg::getKey("k").length(), 0);
  EXPECT_FALSE(hostKeysLoadFile(nullptr));
  hostKeysSet("k", "one");
  hostKeysSet("k", "two");
  EXPECT_STREQ(ZytCfg::getKey("k"), "two");
  hostKeysSet("k", nullptr);
  EXPECT_STREQ(ZytCfg::getKey("k"), "");
}

}  // namespace
