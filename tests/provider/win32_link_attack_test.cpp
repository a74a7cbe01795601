// The provider on the Windows build beside a cache folder that is a link (a junction, or under
// Wine a Unix symbolic link listed as a reparse point): the per-user folder planted as a link to
// another directory is refused, its target neither written through nor emptied; the SYSTEM
// account's folder planted so is not emptied by an administrator's reset.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "host/standin/cclog/host_logger.h"
#include "host/standin/objects/fsquery.h"
#include "host/standin/objects/fsresults.h"
#include "host/standin/zytcfg/key_store.h"
#include "host/zytcfg.h"
#include "platform/platform.h"
#include "provider_library.h"
#include "support/temp_directory.h"
#include "support/win32_links.h"

namespace {

// Plants a link where the provider expects a cache folder and checks that the directory behind it
// survives. SetUp builds a tree to query, a victim directory and a home, and points the
// configuration at that home. Each test plants its link first, then makes a provider, drives it
// through the host's calls and ends with expectVictimUnchanged. A linked per-user folder makes the
// call fail, while a linked SYSTEM folder leaves the reset successful.
class Win32LinkAttack : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    create_ = providerEntry(&error);
    ASSERT_NE(create_, nullptr) << error;
    ASSERT_TRUE(temp_.ok());
    ASSERT_TRUE(temp_.makeDir(u"tree"));
    ASSERT_TRUE(temp_.writeFile(u"tree\\a.txt", "alpha"));
    ASSERT_TRUE(temp_.makeDir(u"victim"));
    // Has the name of a cache file, so a provider working through the link would meet it. Its 18
    // characters are the size expected later.
    ASSERT_TRUE(temp_.writeFile(u"victim\\fsc_dir.dat", "the victim's table"));
    ASSERT_TRUE(temp_.writeFile(u"victim\\notes.txt", "the victim's notes"));
    ASSERT_TRUE(temp_.makeDir(u"home"));
    home_ = temp_.join(u"home");
    config_ = providerConfig(narrowPath(home_).c_str());
    hostKeysSet("common_trace_path", narrowPath(temp_.path()).c_str());
  }
  // Runs before the members are destroyed, so the key stops naming temp_'s path while temp_ still
  // exists.
  void TearDown() override { hostKeysSet("common_trace_path", nullptr); }

  // The sorted names show a file added or removed, and the size shows a table that was cut or
  // rewritten to another length.
  void expectVictimUnchanged() {
    EXPECT_EQ(directoryNames(temp_.join(u"victim")),
              (std::vector<std::u16string>{u"fsc_dir.dat", u"notes.txt"}));
    EXPECT_EQ(fileSize(temp_.join(u"victim\\fsc_dir.dat")), 18);
  }

  // Answers -1 when the status cannot be read, which no real size equals.
  static int64_t fileSize(const std::u16string& path) {
    FsFileStatus status;
    return systemPlatform().fileStatus(path.c_str(), &status) ? status.size : -1;
  }

  ProviderPtr make() { return ProviderPtr(create_(config_->object())); }

  FsCreateProviderFunction create_ = nullptr;
  TempDirectory temp_;
  std::u16string home_;
  std::unique_ptr<IniFsConfig> config_;
};

TEST_F(Win32LinkAttack, PerUserFolderThatIsALinkIsNeitherWrittenThroughNorEmptied) {
  // Must match the name the provider builds for the calling user, or the link would lie beside the
  // folder in use and prove nothing.
  std::u16string folder = home_ + u"\\__" + currentUser();
  ASSERT_TRUE(makeDirectoryLink(folder, temp_.join(u"victim"))) << "no directory link could be made";
  // The query runs first, then the reset, each with its own provider and capture, so the second
  // message cannot be left over from the first round.
  for (bool viaReset : {false, true}) {
    ProviderPtr provider = make();
    ASSERT_NE(provider, nullptr);
    // Begins after the provider is made, so the refusal found below was logged by the call itself.
    HostLogCapture capture;
    FsResults results;
    FsQuery q;
    q.addInclude(temp_.join(u"tree").c_str(), true);
    int answer = viaReset
                     ? providerReset(provider.get(), config_->object())
                     : providerExecuteQueryEx(provider.get(), results.object(), q.object(), 86400, 60000);
    EXPECT_EQ(answer, 1);
    EXPECT_EQ(results.count(), 0u);
    std::string expected =
        "cannot use the cache folder '" + narrowPath(folder) + "': it is a symbolic link or junction";
    EXPECT_NE(capture.text().find(expected), std::string::npos) << capture.text();
  }
  expectVictimUnchanged();
}

TEST_F(Win32LinkAttack, SystemCacheFolderThatIsALinkIsNotEmptied) {
  ASSERT_TRUE(makeDirectoryLink(home_ + u"\\__SYSTEM", temp_.join(u"victim")))
      << "no directory link could be made";
  ProviderPtr provider = make();
  ASSERT_NE(provider, nullptr);
  // The reset answers 0 here: a linked SYSTEM folder is passed over and does not fail the call.
  EXPECT_EQ(providerReset(provider.get(), config_->object()), 0);
  expectVictimUnchanged();
  // The link itself stays in place too.
  EXPECT_TRUE(pathExists(home_ + u"\\__SYSTEM"));
}

}  // namespace
