// The Win32 seam's private folders and files on a real disk (under Wine in this project's runs):
// the folder check, files that refuse a link or a second name before anything is emptied, mapped
// files that do the same, and a tree removal that refuses a link as its top. Under Wine a link
// is a Unix symbolic link (support/win32_links.h): listed as a reparse point when it leads to a
// directory, and followed silently when it leads to a file.
#include <gtest/gtest.h>
#include <windows.h>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <string>

#include "platform/mmfile.h"
#include "platform/platform.h"
#include "support/temp_directory.h"
#include "support/win32_links.h"

namespace {

const wchar_t* wide(const std::u16string& text) {
  return reinterpret_cast<const wchar_t*>(text.c_str());
}

std::string contentOf(const std::u16string& path) {
  std::string native;
  if (!systemPlatform().nativePath(path.c_str(), &native)) return "<absent>";
  FILE* file = std::fopen(native.c_str(), "rb");
  if (!file) return "<absent>";
  std::string text;
  char buffer[256];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, n);
  std::fclose(file);
  return text;
}

class Win32Private : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(temp.ok());
    ASSERT_TRUE(temp.makeDir(u"target"));
    ASSERT_TRUE(temp.writeFile(u"target\\precious.txt", "precious bytes"));
  }
  Platform& platform = systemPlatform();
  TempDirectory temp;
};

TEST_F(Win32Private, FolderCheckAnswersWhatIsWrong) {
  ASSERT_TRUE(temp.makeDir(u"plain"));
  ASSERT_EQ(platform.createPrivateDirectory(temp.join(u"private").c_str(), nullptr),
            FsCreateDirResult::Created);
  ASSERT_TRUE(makeDirectoryLink(temp.join(u"link"), temp.join(u"target")))
      << "no directory link could be made";
  const struct {
    const char16_t* name;
    FsFolderProblem problem;
  } cases[] = {
      {u"plain", FsFolderProblem::None},      {u"private", FsFolderProblem::None},
      {u"link", FsFolderProblem::Link},       {u"target\\precious.txt", FsFolderProblem::NotAFolder},
      {u"missing", FsFolderProblem::Missing}, {u"missing\\below", FsFolderProblem::Missing},
  };
  for (const auto& c : cases) {
    FsFolderCheck check = platform.checkPrivateFolder(temp.join(c.name).c_str());
    std::u16string name(c.name);
    EXPECT_EQ(check.problem, c.problem) << std::string(name.begin(), name.end());
  }
}

TEST_F(Win32Private, PrivateFilesAndMappedFilesRefuseLinksAndSecondNames) {
  std::u16string precious = temp.join(u"target\\precious.txt");
  ASSERT_TRUE(CreateHardLinkW(wide(temp.join(u"second")), wide(precious), nullptr));
  // A link to a file: a junction cannot lead to one; under Wine a Unix link can.
  bool fileLink = makeWineLink(temp.join(u"link"), precious);
  for (const char16_t* name : {u"second", u"link"}) {
    if (std::u16string(name) == u"link" && !fileLink) continue;
    std::u16string path = temp.join(name);
    errno = 0;
    FILE* file = platform.createPrivateFile(path.c_str(), false);
    EXPECT_EQ(file, nullptr);
    if (file) std::fclose(file);
    std::unique_ptr<AbstractMmFile> mapped(createMmFile(path.c_str()));
    EXPECT_FALSE(mapped->create());
    EXPECT_FALSE(mapped->open());
    EXPECT_EQ(platform.openPrivateRead(path.c_str()), nullptr);
    EXPECT_TRUE(platform.entryExists(path.c_str()));
  }
  // Only a file on a disk is read: a device (the null device here) is refused.
  EXPECT_EQ(platform.openPrivateRead(u"\\\\.\\NUL"), nullptr);
  EXPECT_FALSE(platform.entryExists(temp.join(u"missing").c_str()));
  // (precious.txt has a second name now; a file of one name is read.)
  ASSERT_TRUE(temp.writeFile(u"single.bin", "single bytes"));
  FILE* read = platform.openPrivateRead(temp.join(u"single.bin").c_str());
  ASSERT_NE(read, nullptr);
  char bytes[32] = {};
  EXPECT_EQ(std::fread(bytes, 1, sizeof bytes, read), 12u);
  std::fclose(read);
  EXPECT_EQ(contentOf(precious), "precious bytes");
  FILE* file = platform.createPrivateFile(temp.join(u"own.log").c_str(), true);
  ASSERT_NE(file, nullptr);
  std::fputs("line\n", file);
  std::fclose(file);
  EXPECT_EQ(contentOf(temp.join(u"own.log")), "line\r\n");  // text mode
}

TEST_F(Win32Private, TreeRemovalRefusesALinkAsItsTopAndLeavesTheTarget) {
  ASSERT_TRUE(makeDirectoryLink(temp.join(u"top"), temp.join(u"target")))
      << "no directory link could be made";
  EXPECT_FALSE(platform.deleteTree(temp.join(u"top").c_str()));
  EXPECT_EQ(contentOf(temp.join(u"target\\precious.txt")), "precious bytes");
  ASSERT_TRUE(temp.makeDir(u"tree"));
  ASSERT_TRUE(temp.makeDir(u"tree\\sub"));
  ASSERT_TRUE(temp.writeFile(u"tree\\sub\\a.dat", "a"));
  ASSERT_TRUE(temp.writeFile(u"tree\\b.dat", "b"));
  EXPECT_TRUE(platform.deleteTree(temp.join(u"tree").c_str()));
  EXPECT_EQ(GetFileAttributesW(wide(temp.join(u"tree"))), INVALID_FILE_ATTRIBUTES);
}

}  // namespace
