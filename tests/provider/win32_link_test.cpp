// Deleting a cache directory tree on a real disk of the windows build: a junction inside the
// tree to a directory outside it is removed as a link (or, where the system cannot remove it
// alone, left), and the directory it points to keeps its files; a tree that is itself such a link
// is not touched. Windows makes the junction itself; under Wine it is a Unix symbolic link, which
// Wine lists as a directory reparse point (support/win32_links.h).
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "platform/platform.h"
#include "provider/directory_tree.h"
#include "support/temp_directory.h"
#include "support/win32_links.h"

namespace {

const wchar_t* wide(const std::u16string& text) {
  return reinterpret_cast<const wchar_t*>(text.c_str());
}

bool exists(const std::u16string& path) {
  return GetFileAttributesW(wide(path)) != INVALID_FILE_ATTRIBUTES;
}

TEST(Win32DirectoryTree, JunctionOutOfTheTreeIsNotFollowed) {
  TempDirectory temp;
  ASSERT_TRUE(temp.ok());
  ASSERT_TRUE(temp.makeDir(u"outside"));
  ASSERT_TRUE(temp.writeFile(u"outside\\keep.txt", "precious"));
  ASSERT_TRUE(temp.makeDir(u"outside\\inner"));
  ASSERT_TRUE(temp.writeFile(u"outside\\inner\\keep2.txt", "also precious"));
  ASSERT_TRUE(temp.makeDir(u"cache"));
  ASSERT_TRUE(temp.writeFile(u"cache\\fsc_dir.dat", "table"));
  std::u16string link = temp.join(u"cache\\docs");
  bool junction = makeJunction(link, temp.join(u"outside"));
  ASSERT_TRUE(junction || makeWineLink(link, temp.join(u"outside"))) << "no directory link could be made";
  DWORD attributes = GetFileAttributesW(wide(link));
  ASSERT_NE(attributes, INVALID_FILE_ATTRIBUTES);
  ASSERT_NE(attributes & FILE_ATTRIBUTE_REPARSE_POINT, 0u) << "the link is not listed as a reparse point";

  std::string narrow;
  ASSERT_TRUE(systemPlatform().toNarrow(temp.join(u"cache").c_str(), &narrow));
  bool removed = removeDirectoryTree(narrow.c_str());

  EXPECT_TRUE(exists(temp.join(u"outside\\keep.txt")));
  EXPECT_TRUE(exists(temp.join(u"outside\\inner\\keep2.txt")));
  EXPECT_FALSE(exists(temp.join(u"cache\\fsc_dir.dat")));
  if (junction) {
    EXPECT_TRUE(removed);  // Windows removes a junction as an empty directory entry
    EXPECT_FALSE(exists(temp.join(u"cache")));
  } else {
    // Wine 8 refuses to remove a Unix link to a directory that is not empty (it looks through
    // it), so the link, and with it the tree's directory, stays.
    EXPECT_EQ(removed, !exists(link));
  }
}

TEST(Win32DirectoryTree, ATreeThatIsItselfALinkIsNotTouched) {
  TempDirectory temp;
  ASSERT_TRUE(temp.ok());
  ASSERT_TRUE(temp.makeDir(u"outside"));
  ASSERT_TRUE(temp.writeFile(u"outside\\keep.txt", "precious"));
  std::u16string link = temp.join(u"__SYSTEM");
  ASSERT_TRUE(makeDirectoryLink(link, temp.join(u"outside"))) << "no directory link could be made";
  std::string narrow;
  ASSERT_TRUE(systemPlatform().toNarrow(link.c_str(), &narrow));
  EXPECT_FALSE(removeDirectoryTree(narrow.c_str()));
  EXPECT_TRUE(exists(temp.join(u"outside\\keep.txt")));
  EXPECT_TRUE(exists(link));
}

}  // namespace
