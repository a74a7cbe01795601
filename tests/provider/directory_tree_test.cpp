// Deleting a cache directory tree, over the in-memory machine: what goes, what stays, that a
// junction inside the tree is removed as a link with its target untouched, and that a tree that
// is itself a junction is not touched.
#include "provider/directory_tree.h"

#include <gtest/gtest.h>

#include "support/memory_machine.h"
#include "support/scoped_platform.h"

namespace {

// Each test starts with a fresh tree that has files at two depths and an empty directory, so
// removal has to descend and also handle a directory without entries.
class DirectoryTree : public ::testing::Test {
 protected:
  DirectoryTree() : scoped_(machine_) {
    machine_.addDrive(u"C:", FS_DRIVE_FIXED, u"NTFS");
    machine_.addFile(u"C:\\cache\\__user1\\fsc_dir.dat", 100);
    machine_.addFile(u"C:\\cache\\__user1\\fsc_fil.dat", 100);
    machine_.addFile(u"C:\\cache\\__user1\\sub\\deeper\\f.idx", 10);
    machine_.addDir(u"C:\\cache\\__user1\\empty");
  }
  // The machine must outlive scoped_, which is built from it; members are destroyed in reverse
  // order of declaration.
  MemoryMachine machine_;
  ScopedPlatform scoped_;
};

TEST_F(DirectoryTree, RemovesTheWholeTree) {
  EXPECT_TRUE(removeDirectoryTree("C:\\cache\\__user1"));
  EXPECT_FALSE(machine_.exists(u"C:\\cache\\__user1"));
  // Removal ends at the named directory and leaves its parent, although nothing else is in it.
  EXPECT_TRUE(machine_.exists(u"C:\\cache"));
}

TEST_F(DirectoryTree, TrailingBackslashNamesTheSameTree) {
  EXPECT_TRUE(removeDirectoryTree("C:\\cache\\__user1\\"));
  EXPECT_FALSE(machine_.exists(u"C:\\cache\\__user1"));
}

// The kept file holds sub in place, and sub holds the top directory, so the answer is false.
// Removal still carries on past it: the sibling files and sub\deeper are gone.
TEST_F(DirectoryTree, NamesBeginningWithADotStayAndSoDoesTheirDirectory) {
  machine_.addFile(u"C:\\cache\\__user1\\sub\\.keep", 1);
  EXPECT_FALSE(removeDirectoryTree("C:\\cache\\__user1"));
  EXPECT_TRUE(machine_.exists(u"C:\\cache\\__user1\\sub\\.keep"));
  EXPECT_FALSE(machine_.exists(u"C:\\cache\\__user1\\fsc_dir.dat"));  // everything else went
  EXPECT_FALSE(machine_.exists(u"C:\\cache\\__user1\\sub\\deeper"));
}

TEST_F(DirectoryTree, JunctionIsRemovedAsALinkAndItsTargetIsUntouched) {
  machine_.addFile(u"C:\\Users\\user1\\Documents\\thesis.doc", 5000);
  machine_.addFile(u"C:\\Users\\user1\\Documents\\notes\\a.txt", 10);
  ASSERT_TRUE(machine_.addJunction(u"C:\\cache\\__user1\\docs", u"C:\\Users\\user1\\Documents"));
  // This link leads to the drive root, which contains the tree itself; following it would reach
  // everything on the drive and come round to the link again.
  ASSERT_TRUE(machine_.addJunction(u"C:\\cache\\__user1\\sub\\root", u"C:\\"));
  EXPECT_TRUE(removeDirectoryTree("C:\\cache\\__user1"));
  EXPECT_FALSE(machine_.exists(u"C:\\cache\\__user1"));
  EXPECT_TRUE(machine_.exists(u"C:\\Users\\user1\\Documents\\thesis.doc"));
  EXPECT_TRUE(machine_.exists(u"C:\\Users\\user1\\Documents\\notes\\a.txt"));
  // The cache directory is also reachable through the link to the root, so its survival shows that
  // the link was not followed.
  EXPECT_TRUE(machine_.exists(u"C:\\cache"));
}

// A link at the top is refused outright, unlike one met inside a tree: both the link and the tree
// it leads to stay.
TEST_F(DirectoryTree, ATreeThatIsItselfAJunctionIsNotTouched) {
  ASSERT_TRUE(machine_.addJunction(u"C:\\cache\\__SYSTEM", u"C:\\cache\\__user1"));
  EXPECT_FALSE(removeDirectoryTree("C:\\cache\\__SYSTEM"));
  EXPECT_TRUE(machine_.exists(u"C:\\cache\\__SYSTEM"));
  EXPECT_TRUE(machine_.exists(u"C:\\cache\\__user1\\fsc_dir.dat"));
  EXPECT_TRUE(machine_.exists(u"C:\\cache\\__user1\\sub\\deeper\\f.idx"));
}

TEST_F(DirectoryTree, VolumeRootIsNeverDeleted) {
  for (const char* root : {"C:\\", "C:", "C:\\cache\\..", "\\\\server\\share", "\\\\server\\share\\", ""}) {
    EXPECT_FALSE(removeDirectoryTree(root)) << root;
  }
  // The refusal has to come before any deletion, so files far below the root are still there.
  EXPECT_TRUE(machine_.exists(u"C:\\cache\\__user1\\fsc_dir.dat"));
}

TEST_F(DirectoryTree, MissingDirectoryOrNullPathAnswersFalse) {
  // A directory that is already absent counts as a failure, not as a removal with nothing left to
  // do.
  EXPECT_FALSE(removeDirectoryTree("C:\\cache\\__nobody"));
  EXPECT_FALSE(removeDirectoryTree(nullptr));
  EXPECT_TRUE(machine_.exists(u"C:\\cache\\__user1\\fsc_dir.dat"));
}

}  // namespace
