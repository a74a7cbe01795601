// Typed include and exclude paths to the provider's path specifications.
#include "query_paths.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "fscan/fscan_process.h"
#include "platform/platform.h"
#include "support/temp_directory.h"

namespace {

// The tests cover two steps from typed text to query. querySpecOf turns one path into a UTF-16
// specification: provider forms stay as they are, while a path of the machine becomes absolute and
// gets the Windows form. queryPathsOf does this for a list, carries the recursive flag of each
// path along and collects warnings, without dropping the paths it warns about.
TEST(QueryPaths, ProviderSpecificationsPassUnchanged) {
  for (const char* text : {"C:\\Windows", "c:\\data\\*.log", "$local::?:\\Temp", "$all::$remote:\\Share",
                           "%CSIDL_WINDOWS%\\Temp", "?:\\Temp", "*:\\x", "\\\\server\\share\\dir"}) {
    std::u16string spec;
    ASSERT_TRUE(querySpecOf(text, &spec)) << text;
    std::string back;
    systemPlatform().toNarrow(spec.c_str(), &back);
    EXPECT_EQ(back, text);
  }
}

TEST(QueryPaths, MachinePathsBecomeAbsoluteWindowsForm) {
  TempDirectory temp;
  ASSERT_TRUE(temp.ok());
  ASSERT_TRUE(temp.makeDir(u"sub"));
  std::string machine = machinePath(temp.join(u"sub"));
  std::u16string spec;
  ASSERT_TRUE(querySpecOf(machine, &spec));
  // temp.join gives the Windows form and machinePath the machine's own, so the conversion has to
  // lead back to where it began.
  EXPECT_EQ(spec, temp.join(u"sub"));
  if (platformIsWindows()) return;  // an absolute Windows path is the provider's to resolve
  // The path leaves sub, enters it again and ends in "./"; the dot parts and the last separator
  // must all be gone from the result.
  ASSERT_TRUE(querySpecOf(machine + "/../sub/./", &spec));
  EXPECT_EQ(spec, temp.join(u"sub"));
}

TEST(QueryPaths, WildcardsInMachinePathsStayWildcards) {
  if (platformIsWindows()) GTEST_SKIP() << "a Windows path is passed on as it stands";
  std::u16string spec;
  ASSERT_TRUE(querySpecOf("/tmp/logs/*.lo?", &spec));
  EXPECT_EQ(spec, u"C:\\tmp\\logs\\*.lo?");
}

TEST(QueryPaths, RelativePathsAreTakenFromTheCurrentDirectory) {
  std::u16string current, spec;
  ASSERT_TRUE(systemPlatform().currentDirectory(&current));
  ASSERT_TRUE(querySpecOf("some/where", &spec));
  // A current directory that is a drive's root already ends in a backslash: "C:\" gives
  // "C:\some\where", and "C:\work" gives "C:\work\some\where".
  EXPECT_EQ(spec, current + (current.back() == u'\\' ? u"" : u"\\") + u"some\\where");
}

TEST(QueryPaths, MissingDirectoriesAreKeptWithAWarning) {
  TempDirectory temp;
  ASSERT_TRUE(temp.ok());
  ASSERT_TRUE(temp.writeFile(u"file.txt", "x"));
  std::vector<std::string> warnings;
  // Only the second path is not recursive, which shows below that the flag stays with its path.
  std::vector<QueryPath> paths = queryPathsOf({{machinePath(temp.path()), true},
                                               {machinePath(temp.join(u"missing")), false},
                                               {machinePath(temp.join(u"file.txt")), true},
                                               {"$local::?:\\Temp", true}},
                                              &warnings);
  ASSERT_EQ(paths.size(), 4u);
  EXPECT_FALSE(paths[1].recursive);
  // The existing directory and the provider specification bring no warning; the other two are
  // warned about in the order they were given.
  ASSERT_EQ(warnings.size(), 2u);
  EXPECT_NE(warnings[0].find("missing"), std::string::npos);
  EXPECT_NE(warnings[1].find("file.txt"), std::string::npos);
}

}  // namespace

namespace {

TEST(QueryPaths, ALinkIsKeptWithAWarning) {
  if (platformIsWindows()) GTEST_SKIP() << "making a junction needs rights the tests do not have";
  TempDirectory temp;
  ASSERT_TRUE(temp.ok());
  ASSERT_TRUE(temp.makeDir(u"target"));
  std::string link = machinePath(temp.join(u"link"));
  std::error_code error;
  std::filesystem::create_directory_symlink(machinePath(temp.join(u"target")), link, error);
  ASSERT_FALSE(error) << error.message();
  std::vector<std::string> warnings;
  // The link and its target are listed together: they are not merged into one path, and only the
  // link is warned about.
  std::vector<QueryPath> paths =
      queryPathsOf({{link, true}, {machinePath(temp.join(u"target")), true}}, &warnings);
  EXPECT_EQ(paths.size(), 2u);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("is a link"), std::string::npos) << warnings[0];
}

}  // namespace
