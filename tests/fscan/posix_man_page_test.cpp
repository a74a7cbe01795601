// The man page made at build time from fscan's help: it names the version, every command and
// every option the command line declares, and man reads it.
#include <gtest/gtest.h>

#include "base/version.h"
#include "command_declarations.h"
#include "fscan/fscan_process.h"
#include "platform/child_process.h"
#include "support/temp_directory.h"

namespace {

#ifdef FSCAN_MAN_PAGE
// The build gives the page's path; without it the pointer is null and both tests skip before using
// it.
const char* const MAN_PAGE = FSCAN_MAN_PAGE;
#else
const char* const MAN_PAGE = nullptr;
#endif

// The page's text without roff's font changes and with its escaped hyphens plain.
std::string plainText(const std::string& roff) {
  std::string text;
  for (size_t i = 0; i < roff.size(); ++i) {
    // roff writes a literal hyphen as \-, so \-\-format becomes --format and can be found by the
    // option's declared name.
    if (roff[i] == '\\' && i + 1 < roff.size() && roff[i + 1] == '-') {
      text.push_back('-');
      ++i;
    } else if (roff[i] == '\\' && i + 2 < roff.size() && roff[i + 1] == 'f') {
      // Skips two characters here and the third by the loop's own step, so \fBscan\fR leaves scan.
      i += 2;  // \fB, \fI, \fR
    } else if (roff[i] == '\\' && i + 1 < roff.size() && (roff[i + 1] == '/' || roff[i + 1] == ',')) {
      ++i;  // italic corrections
    } else {
      // Everything else is copied, including a backslash that starts some other escape.
      text.push_back(roff[i]);
    }
  }
  return text;
}

TEST(ManPage, NamesEveryCommandAndOption) {
  if (MAN_PAGE == nullptr) GTEST_SKIP() << "no man page in this build (help2man missing)";
  std::string roff = readWholeFile(MAN_PAGE);
  ASSERT_FALSE(roff.empty()) << MAN_PAGE;
  EXPECT_EQ(roff.find(".TH FSCAN \"1\""), roff.find(".TH")) << "a page of section 1";
  std::string text = plainText(roff);
  EXPECT_NE(text.find(std::string("fscan ") + fsVersionText()), std::string::npos);
  std::vector<CommandDeclaration> commands = commandDeclarations();
  // Without this, an empty list of declarations would let the loops below pass with nothing
  // checked.
  ASSERT_GT(commands.size(), 1u);
  for (const CommandDeclaration& command : commands) {
    // A declaration may have an empty name; it has no heading to look for, but its options are
    // still checked.
    if (!command.name.empty()) {
      // The newlines on both sides require the name on a line of its own, so a mention within a
      // sentence is not enough.
      EXPECT_NE(text.find("\n" + command.name + "\n"), std::string::npos) << command.name;
    }
    for (const OptionDeclaration& option : command.options) {
      for (const std::string& name : option.names) {
        EXPECT_NE(text.find(name), std::string::npos) << command.name << " " << name;
      }
    }
  }
}

TEST(ManPage, ManReadsIt) {
  if (MAN_PAGE == nullptr) GTEST_SKIP() << "no man page in this build (help2man missing)";
  TempDirectory temp;
  ASSERT_TRUE(temp.ok());
  std::string base = machinePath(temp.join(u"man"));
  // The argument after the script becomes $0, so the page's path needs no quoting inside the
  // script. Exit status 77 is kept for a missing man.
  int status = waitChildProcess(startChildProcess({"/bin/sh", "-c",
                                                   "command -v man >/dev/null || exit 77; "
                                                   "MANWIDTH=100 man -l \"$0\"",
                                                   MAN_PAGE},
                                                  base + ".out", base + ".err"));
  // This has to come before the check for status 0, or a machine without man would fail instead of
  // skipping.
  if (status == 77) GTEST_SKIP() << "man is not installed";
  ASSERT_EQ(status, 0) << readWholeFile(base + ".err");
  std::string shown = readWholeFile(base + ".out");
  EXPECT_NE(shown.find("--format"), std::string::npos) << shown;
  EXPECT_NE(shown.find("status"), std::string::npos);
}

}  // namespace
