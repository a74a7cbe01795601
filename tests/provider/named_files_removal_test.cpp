// Removing a cache's own files from a folder it shares with others, over the in-memory machine:
// the named files go, everything else stays, the folder goes once empty (never a volume's root),
// and a folder that fails the check is not touched.
#include "provider/named_files_removal.h"

#include <gtest/gtest.h>

#include "support/memory_machine.h"
#include "support/scoped_platform.h"

namespace {

class NamedFilesRemoval : public ::testing::Test {
 protected:
  NamedFilesRemoval() : scoped_(machine_) {
    machine_.addDrive(u"C:", FS_DRIVE_FIXED, u"NTFS");
    machine_.addFile(u"C:\\home\\fsc_dir.dat", 100);
    machine_.addFile(u"C:\\home\\pr_hash", 16);
    machine_.addFile(u"C:\\home\\letter.doc", 10);
    machine_.addDir(u"C:\\home\\photos");
  }
  const std::vector<std::u16string> names_ = {u"fsc_dir.dat", u"pr_hash", u"ex_hash", u"photos"};
  MemoryMachine machine_;
  ScopedPlatform scoped_;
};

TEST_F(NamedFilesRemoval, OnlyTheNamedFilesGo) {
  FsFolderCheck check;
  EXPECT_FALSE(removeNamedFilesAndFolder(u"C:\\home\\", names_, &check));
  EXPECT_EQ(check.problem, FsFolderProblem::None);
  EXPECT_FALSE(machine_.exists(u"C:\\home\\fsc_dir.dat"));
  EXPECT_FALSE(machine_.exists(u"C:\\home\\pr_hash"));
  EXPECT_TRUE(machine_.exists(u"C:\\home\\letter.doc"));
  EXPECT_TRUE(machine_.exists(u"C:\\home\\photos"));  // a folder of that name is no cache file
}

TEST_F(NamedFilesRemoval, TheFolderGoesOnceNothingElseIsLeft) {
  ASSERT_TRUE(machine_.addFile(u"C:\\cache\\fsc_dir.dat", 1));
  ASSERT_TRUE(machine_.addFile(u"C:\\cache\\ex_hash", 1));
  EXPECT_TRUE(removeNamedFilesAndFolder(u"C:\\cache", names_, nullptr));
  EXPECT_FALSE(machine_.exists(u"C:\\cache"));
  ASSERT_TRUE(machine_.addFile(u"C:\\fsc_dir.dat", 1));
  EXPECT_FALSE(removeNamedFilesAndFolder(u"C:\\", names_, nullptr));  // a volume's root stays
  EXPECT_FALSE(machine_.exists(u"C:\\fsc_dir.dat"));
}

TEST_F(NamedFilesRemoval, ARefusedFolderIsNotTouched) {
  ASSERT_TRUE(machine_.addJunction(u"C:\\global", u"C:\\home"));
  machine_.setFolderProblem(u"C:\\home", FsFolderProblem::OthersCanWrite);
  for (const char16_t* folder : {u"C:\\global", u"C:\\home"}) {
    FsFolderCheck check;
    EXPECT_FALSE(removeNamedFilesAndFolder(folder, names_, &check));
    EXPECT_NE(check.problem, FsFolderProblem::None);
  }
  EXPECT_TRUE(machine_.exists(u"C:\\home\\fsc_dir.dat"));
  EXPECT_TRUE(machine_.exists(u"C:\\home\\pr_hash"));
}

}  // namespace
