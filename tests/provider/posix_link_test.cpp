// Deleting a cache directory tree on a real disk of the native build: a symbolic link inside the
// tree to a directory outside it is removed as a link, and the directory it points to keeps its
// files; a tree that is itself a symbolic link is not entered.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "platform/platform.h"
#include "provider/directory_tree.h"
#include "support/temp_directory.h"

namespace {

std::string nativeOf(const std::u16string& path) {
  std::string native;
  EXPECT_TRUE(systemPlatform().nativePath(path.c_str(), &native));
  return native;
}

bool existsNatively(const std::u16string& path) {
  return access(nativeOf(path).c_str(), F_OK) == 0;
}

TEST(PosixDirectoryTree, SymbolicLinksOutOfTheTreeAreRemovedNotFollowed) {
  TempDirectory temp;
  ASSERT_TRUE(temp.ok());
  ASSERT_TRUE(temp.makeDir(u"outside"));
  ASSERT_TRUE(temp.writeFile(u"outside\\keep.txt", "precious"));
  ASSERT_TRUE(temp.makeDir(u"outside\\inner"));
  ASSERT_TRUE(temp.writeFile(u"outside\\inner\\keep2.txt", "also precious"));
  ASSERT_TRUE(temp.makeDir(u"cache"));
  ASSERT_TRUE(temp.writeFile(u"cache\\fsc_dir.dat", "table"));
  ASSERT_TRUE(temp.makeDir(u"cache\\sub"));
  ASSERT_EQ(
      symlink(nativeOf(temp.join(u"outside")).c_str(), nativeOf(temp.join(u"cache\\sub\\dirlink")).c_str()),
      0);
  ASSERT_EQ(symlink(nativeOf(temp.join(u"outside\\keep.txt")).c_str(),
                    nativeOf(temp.join(u"cache\\filelink")).c_str()),
            0);

  std::string narrow;
  ASSERT_TRUE(systemPlatform().toNarrow(temp.join(u"cache").c_str(), &narrow));
  EXPECT_TRUE(removeDirectoryTree(narrow.c_str()));

  EXPECT_FALSE(existsNatively(temp.join(u"cache")));
  EXPECT_TRUE(existsNatively(temp.join(u"outside\\keep.txt")));
  EXPECT_TRUE(existsNatively(temp.join(u"outside\\inner\\keep2.txt")));
}

TEST(PosixDirectoryTree, ATreeThatIsItselfASymbolicLinkIsNotEntered) {
  TempDirectory temp;
  ASSERT_TRUE(temp.ok());
  ASSERT_TRUE(temp.makeDir(u"outside"));
  ASSERT_TRUE(temp.writeFile(u"outside\\keep.txt", "precious"));
  ASSERT_EQ(symlink(nativeOf(temp.join(u"outside")).c_str(), nativeOf(temp.join(u"__SYSTEM")).c_str()), 0);
  std::string narrow;
  ASSERT_TRUE(systemPlatform().toNarrow(temp.join(u"__SYSTEM").c_str(), &narrow));
  EXPECT_FALSE(removeDirectoryTree(narrow.c_str()));
  EXPECT_TRUE(existsNatively(temp.join(u"outside\\keep.txt")));
  EXPECT_TRUE(existsNatively(temp.join(u"__SYSTEM")));
}

}  // namespace
