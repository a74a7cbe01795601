// The per-user cache directory: its name, its creation and the access rights of a new one.
#include "provider/user_cache_dir.h"

#include <gtest/gtest.h>

#include <string>

#include "host/standin/cclog/host_logger.h"
#include "host/zytm.h"
#include "support/memory_machine.h"
#include "support/scoped_platform.h"

namespace {

// The path getUserCacheDir answers, as a string ("<null>" for null); the block is released.
std::u16string placed(const char16_t* base, const char16_t* user, bool create) {
  // The answer is a block from the host's allocator. Its text is copied before zytm_free, and the
  // null answer returns earlier.
  char16_t* path = getUserCacheDir(base, user, create);
  if (path == nullptr) return u"<null>";
  std::u16string text(path);
  zytm_free(path);
  return text;
}

// Runs each test on an in-memory machine that has just the fixed drives C: and D:, so a path on
// another letter cannot be created.
class UserCacheDir : public ::testing::Test {
 protected:
  UserCacheDir() : scoped_(machine_) {
    machine_.addDrive(u"C:", FS_DRIVE_FIXED, u"NTFS");
    machine_.addDrive(u"D:", FS_DRIVE_FIXED, u"NTFS");
  }
  // Must stay declared before scoped_: members are built in declaration order, and scoped_ is
  // built from this machine and destroyed before it.
  MemoryMachine machine_;
  ScopedPlatform scoped_;
};

// A null user stands for the current one, which is user1 on this machine unless a test changes it.
TEST_F(UserCacheDir, NamesTheDirectoryBelowTheBase) {
  struct Case {
    const char16_t* base;
    const char16_t* expected;
  } cases[] = {
      {u"C:\\", u"C:\\__user1"},                // the base ends in a backslash: none added
      {u"D:\\cache", u"D:\\cache\\__user1"},    // exactly one backslash inserted
      {u"D:\\cache\\", u"D:\\cache\\__user1"},  // not doubled
  };
  for (const Case& c : cases) EXPECT_EQ(placed(c.base, nullptr, false), c.expected);
}

TEST_F(UserCacheDir, WithoutCreateMakesNothing) {
  // A user given by name takes the place of the current user in the directory name.
  EXPECT_EQ(placed(u"D:\\cache", u"SYSTEM", false), u"D:\\cache\\__SYSTEM");
  EXPECT_FALSE(machine_.exists(u"D:\\cache"));
  EXPECT_TRUE(machine_.accessGrants().empty());
}

TEST_F(UserCacheDir, CreateMakesBaseAndUserDirectoryAndGivesTheNewOneItsRights) {
  // Started before the call because the text is compared whole further down: these two messages,
  // in this order, and nothing else.
  HostLogCapture capture;
  EXPECT_EQ(placed(u"D:\\cache", nullptr, true), u"D:\\cache\\__user1");
  EXPECT_TRUE(machine_.exists(u"D:\\cache"));
  EXPECT_TRUE(machine_.exists(u"D:\\cache\\__user1"));
  auto grants = machine_.accessGrants();
  ASSERT_EQ(grants.size(), 1u);  // the base directory gets no rights of its own
  EXPECT_EQ(grants[0].first, u"D:\\cache\\__user1");
  EXPECT_EQ(grants[0].second, u"user1");
  // The narrow log shows the user name first, then the path built from it.
  EXPECT_EQ(capture.text(),
            "::common - user name is 'user1'\n"
            "::common - full cache path name is 'D:\\cache\\__user1'\n");
}

TEST_F(UserCacheDir, AnExistingDirectoryKeepsItsRights) {
  // The directory is there before the call, so create finds nothing to make. Rights go only to a
  // directory the call itself created.
  ASSERT_TRUE(machine_.addDir(u"C:\\__user1"));
  EXPECT_EQ(placed(u"C:\\", nullptr, true), u"C:\\__user1");
  EXPECT_TRUE(machine_.accessGrants().empty());
}

TEST_F(UserCacheDir, UnknownUserGivesNull) {
  // A null name makes the machine's user name query fail. Without a name there is no path to
  // build, so nothing is created even though create is true.
  machine_.setUserName(nullptr);
  HostLogCapture capture;
  EXPECT_EQ(placed(u"C:\\", nullptr, true), u"<null>");
  EXPECT_EQ(capture.text(),
            "::common - GetUserNameW(...) failed!\n"
            "::common - unable to determine the current user name.\n");
  EXPECT_FALSE(machine_.exists(u"C:\\__user1"));
}

TEST_F(UserCacheDir, DirectoryThatCannotBeMadeGivesNull) {
  HostLogCapture capture;
  EXPECT_EQ(placed(u"Q:\\cache", nullptr, true), u"<null>");  // no such drive
  // Only the start of the message is compared, since the code after "rc = " comes from the
  // platform.
  EXPECT_NE(capture.text().find("::common - CreateDirectory(...) failed [rc = "), std::string::npos);
  EXPECT_TRUE(machine_.accessGrants().empty());
}

TEST_F(UserCacheDir, NullBaseGivesNull) {
  EXPECT_EQ(placed(nullptr, nullptr, true), u"<null>");
}

}  // namespace
