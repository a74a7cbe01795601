// Tests of the mode word computed from a listing's attribute bits and names.
#include "walk/mode_word.h"

#include <gtest/gtest.h>

#include <string>

#include "base/wildcard.h"
#include "platform/platform.h"

namespace {

struct ModeCase {
  const char* what;
  uint32_t attributes;
  const char16_t* longName;
  const char16_t* shortName;
  uint32_t expected;
};

TEST(ListingModeWord, TableOfCases) {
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

// The executable bit follows the "*.EXE" / "*.COM" match of the whole name for names of every
// length around the four units of the extension, in any case, with the extension repeated,
// cut short, followed by more units or beside wildcard characters and units outside ASCII.
TEST(ListingModeWord, ExecutableBitFollowsTheWholeNameMatch) {
  const char16_t* const names[] = {
      u"e",          u"xe",         u"exe",        u".exe",       u"aexe",          u"a.exe",
      u"a.EXE",      u"a.eXe",      u"a.com",      u"b.CoM",      u"a.ex",          u"a.exee",
      u"a.exe ",     u"..exe",      u"a.exe.exe",  u"a.exe.ex",   u"exe.",          u"a.e.x.e",
      u"*.exe",      u"?.com",      u"a*exe",      u"a?exe",      u"\u00e9.exe",    u"a.\u00c9XE",
      u"a.\u212aom", u"a.\u0130xe", u"\u0130.COM", u"x.ex\u00e9", u"setup.e\u0445e"};
  for (const char16_t* name : names) {
    bool expected = matchWildcard(u"*.EXE", name, false) || matchWildcard(u"*.COM", name, false);
    uint32_t mode = listingModeWord(FS_ATTR_NORMAL, name, u"");
    EXPECT_EQ((mode & MODE_EXECUTABLE) == MODE_EXECUTABLE, expected)
        << "name of " << std::u16string(name).size() << " units";
  }
}

}  // namespace
