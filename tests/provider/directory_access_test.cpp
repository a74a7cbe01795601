// A cache directory's access rights and the administrator check, over the in-memory machine.
#include "provider/directory_access.h"

#include <gtest/gtest.h>

#include "support/memory_machine.h"
#include "support/scoped_platform.h"

namespace {

// Puts an in-memory machine with a single NTFS drive and one user directory behind the platform
// calls, so no real access rights are changed.
class DirectoryAccess : public ::testing::Test {
 protected:
  DirectoryAccess() : scoped_(machine_) {
    machine_.addDrive(u"C:", FS_DRIVE_FIXED, u"NTFS");
    machine_.addDir(u"C:\\__user1");
  }
  // Declared before scoped_, so the machine is built before scoped_ receives it and is destroyed
  // after it.
  MemoryMachine machine_;
  ScopedPlatform scoped_;
};

TEST_F(DirectoryAccess, AppliesOnlyWhatThePlatformCanExpress) {
  // One call of setDirectoryAccess and whether it should succeed. Each refused row departs from
  // the first, accepted row in its path, rights, inheritance or account.
  struct Case {
    const char* what;
    const char16_t* directory;
    uint32_t administrators, user;
    bool inheritByFiles;
    const char16_t* userName;
    bool applied;
  } cases[] = {
      {"full control for both", u"C:\\__user1", FS_FULL_ACCESS, FS_FULL_ACCESS, false, u"user1", true},
      {"everyone without a user name", u"C:\\__user1", FS_FULL_ACCESS, FS_FULL_ACCESS, false, nullptr, true},
      {"null path", nullptr, FS_FULL_ACCESS, FS_FULL_ACCESS, false, u"user1", false},
      {"no rights at all", u"C:\\__user1", 0, 0, false, u"user1", false},
      {"unknown account", u"C:\\__user1", FS_FULL_ACCESS, FS_FULL_ACCESS, false, u"nobody", false},
      {"missing directory", u"C:\\__other", FS_FULL_ACCESS, FS_FULL_ACCESS, false, u"user1", false},
      {"administrators alone", u"C:\\__user1", FS_FULL_ACCESS, 0, false, u"user1", false},
      {"lesser user rights", u"C:\\__user1", FS_FULL_ACCESS, 0x120089, false, u"user1", false},
      {"inherited by files", u"C:\\__user1", FS_FULL_ACCESS, FS_FULL_ACCESS, true, u"user1", false},
  };
  // Running count of the grants expected so far: a refused call must return false and also leave
  // no grant behind.
  size_t grants = 0;
  for (const Case& c : cases) {
    EXPECT_EQ(setDirectoryAccess(c.directory, c.administrators, c.user, c.inheritByFiles, c.userName),
              c.applied)
        << c.what;
    if (c.applied) ++grants;
    EXPECT_EQ(machine_.accessGrants().size(), grants) << c.what;
  }
  auto list = machine_.accessGrants();
  // The two grants come from the first two rows, in call order; a null user name is recorded as an
  // empty one.
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].second, u"user1");
  EXPECT_EQ(list[1].second, u"");  // everyone
}

// Asks twice with the machine's answer changed in between, so a result remembered from the first
// call would fail the second check.
TEST_F(DirectoryAccess, AdministratorAsThePlatformAnswers) {
  machine_.setAdministrator(false);
  EXPECT_FALSE(isAdministrator());
  machine_.setAdministrator(true);
  EXPECT_TRUE(isAdministrator());
}

}  // namespace
