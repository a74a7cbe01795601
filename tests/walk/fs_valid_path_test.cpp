// Tests of fs_isValidPath, the root check of the direct walk and the cache build.
#include <gtest/gtest.h>

#include <string>

#include "host/standin/cclog/host_logger.h"
#include "walk/fs_build.h"
#include "walk_fixture.h"

namespace {

struct ValidCase {
  const char16_t* path;
  bool valid;
  const char16_t* after;  // the text once the call returned
  bool touchesDisk;
};

TEST_F(WalkTest, ValidPathTableOfCases) {
  ASSERT_TRUE(machine_.addFile(u"C:\\Temp\\file.txt", 3));
  ASSERT_TRUE(machine_.addJunction(u"C:\\Link", u"C:\\Temp"));
  const ValidCase cases[] = {
      {u"C:\\", true, u"C:\\", false},
      {u"Q:\\", true, u"Q:\\", false},  // any drive root, without looking at the disk
      {u"0:\\", false, u"0:", true},    // the digit 0 is no drive: stripped and looked up
      {u"C:\\Temp\\", true, u"C:\\Temp", true},
      {u"C:\\Temp", true, u"C:\\Temp", true},
      {u"c:\\temp\\\\", false, u"c:\\temp\\", true},  // only one backslash is removed
      {u"C:\\Temp\\file.txt", false, u"C:\\Temp\\file.txt", true},
      {u"C:\\Link", false, u"C:\\Link", true},  // a junction is a reparse point
      {u"C:\\Missing", false, u"C:\\Missing", true},
  };
  for (const ValidCase& c : cases) {
    std::u16string text(c.path);
    unsigned callsBefore = machine_.listingCalls();
    EXPECT_EQ(c.valid, fs_isValidPath(&text[0])) << narrow(c.path);
    EXPECT_EQ(std::u16string(c.after), std::u16string(text.c_str())) << narrow(c.path);
    EXPECT_EQ(c.touchesDisk, machine_.listingCalls() != callsBefore) << narrow(c.path);
  }
  EXPECT_EQ(0u, machine_.openListings());
}

TEST_F(WalkTest, ValidPathMessages) {
  HostLogCapture capture;
  EXPECT_FALSE(fs_isValidPath(nullptr));
  std::u16string missing(u"C:\\Missing\\");
  EXPECT_FALSE(fs_isValidPath(&missing[0]));
  const std::string log = capture.text();
  EXPECT_EQ(1u, linesContaining(log, "fs_isValidPath - path name specified is null")) << log;
  EXPECT_EQ(1u,
            linesContaining(log, "fs_isValidPath - invalid file handle. Error 2 opening 'C:\\Missing' path"))
      << log;
}

}  // namespace
