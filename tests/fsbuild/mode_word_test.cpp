// Tests of the mode word computed from a listing's attribute bits and names.
#include "fscommon/fsbuild/mode_word.h"

#include <gtest/gtest.h>

#include "platform/platform.h"

namespace {

// Checks listingModeWord against a table in which a row gives attribute bits, the two names and
// the word they must produce. One test walks the rows and compares whole words, so a stray extra
// bit fails as surely as a missing one. The rows share no state and can stand in any order.
struct ModeCase {
  const char* what;
  uint32_t attributes;
  const char16_t* longName;
  const char16_t* shortName;
  uint32_t expected;
};

TEST(ListingModeWord, TableOfCases) {
  // The words are built from parts: an ordinary file is 0x2000 | 0x01B6 = 0x21B6, and an
  // executable name adds 0x0248, giving 0x23FE. Read-only puts 0x8000 and 0x92 in place of 0x01B6,
  // so with 0x0800 for hidden the second row is 0xA892.
  const ModeCase cases[] = {
      {"plain executable", FS_ATTR_ARCHIVE, u"SETUP.exe", u"", 0x23FE},
      {"read-only hidden text file", FS_ATTR_READONLY | FS_ATTR_HIDDEN, u"a.txt", u"", 0xA892},
      {"normal file", FS_ATTR_NORMAL, u"notes.txt", u"", 0x21B6},
      {"system file", FS_ATTR_SYSTEM | FS_ATTR_HIDDEN, u"pagefile.sys", u"", 0x0400 | 0x0800 | 0x01B6},
      {"directory", FS_ATTR_DIRECTORY, u"Program Files", u"PROGRA~1", 0x0001 | 0x01B6},
      {"system directory", FS_ATTR_DIRECTORY | FS_ATTR_SYSTEM, u"System Volume Information", u"SYSTEM~1",
       0x0401 | 0x01B6},
      {"directory named like an executable", FS_ATTR_DIRECTORY, u"tools.exe", u"", 0x0001 | 0x01B6 | 0x0248},
      {"empty long name, short name decides", FS_ATTR_ARCHIVE, u"", u"SETUP~1.EXE", 0x23FE},
      {"long name decides over the short name", FS_ATTR_ARCHIVE, u"readme", u"SETUP~1.EXE", 0x21B6},
      {"read-only .COM in lower case", FS_ATTR_READONLY, u"command.com", u"", 0x2000 | 0x8000 | 0x92 | 0x248},
      {"further extension is not executable", FS_ATTR_ARCHIVE, u"setup.exe.txt", u"", 0x21B6},
      {"bare extension", FS_ATTR_ARCHIVE, u".EXE", u"", 0x23FE},
      {"no names at all", 0, nullptr, nullptr, 0x21B6},
      {"reparse point is a plain directory", FS_ATTR_DIRECTORY | FS_ATTR_REPARSE_POINT, u"link", u"", 0x01B7},
  };
  for (const ModeCase& c : cases) {
    EXPECT_EQ(c.expected, listingModeWord(c.attributes, c.longName, c.shortName)) << c.what;
  }
}

}  // namespace
