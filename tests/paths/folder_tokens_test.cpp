// Tests of folder-token expansion and the system folder lookup over the in-memory machine.
#include <gtest/gtest.h>

#include "machine_fixture.h"

namespace {

class FolderTokensTest : public MachineTest {};

TEST_F(FolderTokensTest, ExpandTokensTable) {
  const struct {
    const char16_t* text;
    int result;
    const char16_t* expected;
  } cases[] = {
      {u"", 0, u""},
      {u"C:\\plain", 0, u"C:\\plain"},
      {u"%CSIDL_WINDOWS%\\Temp", 0, u"C:\\Windows\\Temp"},
      {u"$local::%CSIDL_SYSTEM%\\*.dll", 0, u"$local::C:\\Windows\\System32\\*.dll"},
      // An empty name takes the first token; a leading part of a name takes the first token
      // that begins with it.
      {u"%%\\Temp", 0, u"C:\\Windows\\Temp"},
      {u"%CSIDL_SYS%", 0, u"C:\\Windows\\System32"},
      {u"%CSIDL_PROGRAM%\\x", 0, u"C:\\Program Files\\x"},
      {u"%CSIDL%", 0, u"C:\\Windows"},
      {u"%CSIDL_COMMON_DESKTOPDIRECTORY%", 0, u"C:\\Users\\Public\\Desktop"},
      {u"%CSIDL_WINDOWS%%CSIDL_SYSTEM%", 0, u"C:\\WindowsC:\\Windows\\System32"},
      // Unknown names stay with their percent signs; names are compared as written.
      {u"%NOPE%\\x", 0, u"%NOPE%\\x"},
      {u"%csidl_windows%", 0, u"%csidl_windows%"},
      {u"%CSIDL_WINDOWSX%", 0, u"%CSIDL_WINDOWSX%"},
      {u"%a%b%", 0, u"%a%b%"},
      {u"%NOPE%CSIDL_WINDOWS%", 0, u"%NOPE%CSIDL_WINDOWS%"},
      // A single percent sign is an ordinary unit.
      {u"C:\\50%", 0, u"C:\\50%"},
      {u"%", 0, u"%"},
      // A folder the machine does not have ends the expansion.
      {u"%CSIDL_COMMON_STARTUP%\\x", -1, u""},
      {u"C:\\x%CSIDL_COMMON_PROGRAMS%", -1, u""},
  };
  for (const auto& c : cases) {
    char16_t out[FS_MAX_PATH];
    out[0] = u'#';
    EXPECT_EQ(c.result, PathHelper::expandTokens(c.text, out, FS_MAX_PATH)) << narrow(c.text);
    EXPECT_EQ(std::u16string(c.expected), std::u16string(out)) << narrow(c.text);
  }
}

TEST_F(FolderTokensTest, ExpandTokensLimits) {
  char16_t out[FS_MAX_PATH + 8];
  // The result and its terminator must fit the limit.
  const std::u16string a248(248, u'a'), a253(253, u'a');
  const struct {
    std::u16string text;
    size_t limit;
    int result;
    std::u16string expected;  // the output on success
  } cases[] = {
      {std::u16string(259, u'a'), FS_MAX_PATH, 0, std::u16string(259, u'a')},
      {std::u16string(260, u'a'), FS_MAX_PATH, -2, u""},
      {std::u16string(261, u'a'), FS_MAX_PATH, -2, u""},
      {u"abc", 4, 0, u"abc"},
      {u"abc", 3, -2, u""},
      {u"", 1, 0, u""},
      // C:\Windows is 10 units: with the terminator it needs 11.
      {u"%CSIDL_WINDOWS%", 11, 0, u"C:\\Windows"},
      {u"%CSIDL_WINDOWS%", 10, -2, u""},
      {u"%CSIDL_WINDOWS%\\" + a248, FS_MAX_PATH, 0, u"C:\\Windows\\" + a248},
      {u"%CSIDL_WINDOWS%\\" + a248 + u"a", FS_MAX_PATH, -2, u""},
      // An unknown name copied with its signs counts as well.
      {u"%NOPE%" + a253, FS_MAX_PATH, 0, u"%NOPE%" + a253},
      {u"%NOPE%" + a253 + u"a", FS_MAX_PATH, -2, u""},
  };
  for (const auto& c : cases) {
    // A guard after the limit shows any write past it.
    for (char16_t& unit : out) unit = u'#';
    EXPECT_EQ(c.result, PathHelper::expandTokens(c.text.c_str(), out, c.limit))
        << c.text.size() << " units, limit " << c.limit;
    for (size_t i = c.limit; i < sizeof(out) / sizeof(out[0]); ++i)
      ASSERT_EQ(u'#', out[i]) << "write past the limit";
    EXPECT_EQ(c.expected, std::u16string(out)) << c.text.size() << " units, limit " << c.limit;
  }
  EXPECT_EQ(-1, PathHelper::expandTokens(nullptr, out, FS_MAX_PATH));
  EXPECT_EQ(-1, PathHelper::expandTokens(u"x", nullptr, FS_MAX_PATH));
  EXPECT_EQ(-1, PathHelper::expandTokens(u"x", out, 0));
}

TEST_F(FolderTokensTest, GetFolderPathFallsBackToTheSystemDirectories) {
  char16_t out[FS_MAX_PATH];
  EXPECT_EQ(FS_S_OK, PathHelper::getFolderPath(CSIDL_PROGRAM_FILES, out));
  EXPECT_EQ(std::u16string(u"C:\\Program Files"), out);
  machine_.setFolder(CSIDL_WINDOWS, nullptr);
  machine_.setFolder(CSIDL_SYSTEM, nullptr);
  machine_.setWindowsDirectory(u"D:\\WinDir");
  machine_.setSystemDirectory(u"D:\\WinDir\\Sys");
  EXPECT_EQ(FS_S_OK, PathHelper::getFolderPath(CSIDL_WINDOWS, out));
  EXPECT_EQ(std::u16string(u"D:\\WinDir"), out);
  EXPECT_EQ(FS_S_OK, PathHelper::getFolderPath(CSIDL_SYSTEM, out));
  EXPECT_EQ(std::u16string(u"D:\\WinDir\\Sys"), out);
  EXPECT_LT(PathHelper::getFolderPath(CSIDL_COMMON_STARTUP, out), 0);
  machine_.setWindowsDirectory(nullptr);
  EXPECT_LT(PathHelper::getFolderPath(CSIDL_WINDOWS, out), 0);
  // A folder too long for the buffer fails rather than being cut.
  std::u16string longFolder = u"C:\\" + std::u16string(FS_MAX_PATH, u'x');
  machine_.setFolder(CSIDL_PROGRAM_FILES, longFolder.c_str());
  EXPECT_LT(PathHelper::getFolderPath(CSIDL_PROGRAM_FILES, out), 0);
  EXPECT_EQ(-1, PathHelper::expandTokens(u"%CSIDL_PROGRAM_FILES%", out, FS_MAX_PATH));
}

TEST_F(FolderTokensTest, RealPathTable) {
  const struct {
    std::u16string path;
    const char16_t* expected;  // null: no result
  } cases[] = {
      {u"C:\\A\\..\\B", u"C:\\B"},
      {u"C:\\A\\.\\B\\\\C", u"C:\\A\\B\\C"},
      {u"sub\\x", u"C:\\work\\sub\\x"},
      {u"\\top", u"C:\\top"},
      {u"C:\\" + std::u16string(256, u'a'), nullptr},  // 259 units: filled below
      {u"C:\\" + std::u16string(257, u'a'), nullptr},  // 260 units: too long
      {u"", nullptr},
  };
  for (const auto& c : cases) {
    char16_t* real = PathHelper::realPath(c.path.c_str());
    if (c.path.size() == 259) {
      ASSERT_NE(nullptr, real);
      EXPECT_EQ(c.path, std::u16string(real));
    } else if (c.expected) {
      ASSERT_NE(nullptr, real) << narrow(c.path);
      EXPECT_EQ(std::u16string(c.expected), std::u16string(real));
    } else {
      EXPECT_EQ(nullptr, real) << narrow(c.path);
    }
    zytm_free(real);
  }
  EXPECT_EQ(nullptr, PathHelper::realPath(nullptr));
  // A relative path whose full form would not fit is refused.
  machine_.addDir((u"C:\\" + std::u16string(200, u'w')).c_str());
  machine_.setCurrentDirectoryPath((u"C:\\" + std::u16string(200, u'w')).c_str());
  EXPECT_EQ(nullptr, PathHelper::realPath(std::u16string(100, u'r').c_str()));
}

}  // namespace
