// The man page made at build time from fscan's manual text: its sections in the usual order
// (EXIT STATUS and EXAMPLES among them), a sub-section for each command holding every option
// that command declares, the version, and man reads it.
#include <gtest/gtest.h>

#include <algorithm>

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

// The headings of the page (".SH NAME", ".SS ...") with where each begins.
std::vector<std::pair<std::string, size_t>> headingsOf(const std::string& roff) {
  std::vector<std::pair<std::string, size_t>> headings;
  for (size_t at = 0; at < roff.size();) {
    size_t end = roff.find('\n', at);
    if (end == std::string::npos) end = roff.size();
    if (roff.compare(at, 4, ".SH ") == 0 || roff.compare(at, 4, ".SS ") == 0) {
      std::string heading = roff.substr(at, end - at);
      heading.erase(std::remove(heading.begin(), heading.end(), '"'), heading.end());
      headings.emplace_back(heading, at);
    }
    at = end + 1;
  }
  return headings;
}

TEST(ManPage, HasTheUsualSectionsInOrder) {
  if (MAN_PAGE == nullptr) GTEST_SKIP() << "no man page in this build (help2man missing)";
  std::string roff = readWholeFile(MAN_PAGE);
  ASSERT_FALSE(roff.empty()) << MAN_PAGE;
  EXPECT_EQ(roff.find(".TH FSCAN \"1\""), roff.find(".TH")) << "a page of section 1";
  EXPECT_NE(plainText(roff).find(std::string("fscan ") + fsVersionText()), std::string::npos);
  std::vector<std::string> sections;
  for (const auto& heading : headingsOf(roff))
    if (heading.first.compare(0, 4, ".SH ") == 0) sections.push_back(heading.first.substr(4));
  std::vector<std::string> expected = {"NAME",        "SYNOPSIS",    "DESCRIPTION", "OPTIONS", "COMMANDS",
                                       "EXIT STATUS", "ENVIRONMENT", "FILES",       "EXAMPLES"};
  EXPECT_EQ(sections, expected) << roff;
  // Each example is a command line in a constant-width font.
  size_t examples = roff.find(".SH EXAMPLES");
  ASSERT_NE(examples, std::string::npos);
  EXPECT_NE(roff.find("\\f(CW$ fscan scan", examples), std::string::npos) << roff.substr(examples);
}

// Every command is a sub-section of COMMANDS that holds each of its options (and no heading of
// its own help, such as "Options:", runs into its text), and EXIT STATUS names every command
// that says its exit status.
TEST(ManPage, EachCommandIsASubSectionWithItsOptions) {
  if (MAN_PAGE == nullptr) GTEST_SKIP() << "no man page in this build (help2man missing)";
  std::string roff = readWholeFile(MAN_PAGE);
  std::vector<std::pair<std::string, size_t>> headings = headingsOf(roff);
  std::vector<CommandDeclaration> commands = commandDeclarations();
  ASSERT_GT(commands.size(), 1u);
  for (const CommandDeclaration& command : commands) {
    if (command.name.empty()) continue;
    size_t begin = std::string::npos, end = roff.size();
    for (size_t i = 0; i < headings.size(); ++i) {
      if (headings[i].first.rfind(".SS fscan " + command.name + " ", 0) != 0) continue;
      begin = headings[i].second;
      if (i + 1 < headings.size()) end = headings[i + 1].second;
    }
    ASSERT_NE(begin, std::string::npos) << "no sub-section for " << command.name << "\n" << roff;
    std::string part = plainText(roff.substr(begin, end - begin));
    for (const OptionDeclaration& option : command.options) {
      for (const std::string& name : option.names) {
        if (name == "-h" || name == "--help") continue;  // every command's, listed once under OPTIONS
        EXPECT_NE(part.find(name), std::string::npos) << command.name << " " << name << "\n" << part;
      }
    }
    for (const char* heading : {"Options:", "Positionals:", "Arguments:", "Subcommands:"})
      EXPECT_EQ(part.find(heading), std::string::npos) << command.name << ": " << heading;
  }
  size_t status = roff.find(".SH \"EXIT STATUS\"");
  ASSERT_NE(status, std::string::npos);
  std::string exitStatus = plainText(roff.substr(status, roff.find(".SH", status + 4) - status));
  for (const char* command : {"fscan scan", "fscan status", "fscan reset", "fscan shutdown"})
    EXPECT_NE(exitStatus.find(command), std::string::npos) << command << "\n" << exitStatus;
  EXPECT_NE(exitStatus.find("2 busy"), std::string::npos) << exitStatus;
}

TEST(ManPage, ManReadsIt) {
  if (MAN_PAGE == nullptr) GTEST_SKIP() << "no man page in this build (help2man missing)";
  TempDirectory temp;
  ASSERT_TRUE(temp.ok());
  std::string base = machinePath(temp.join(u"man"));
  int status = waitChildProcess(startChildProcess({"/bin/sh", "-c",
                                                   "command -v man >/dev/null || exit 77; "
                                                   "MANWIDTH=100 man -l \"$0\"",
                                                   MAN_PAGE},
                                                  base + ".out", base + ".err"));
  if (status == 77) GTEST_SKIP() << "man is not installed";
  ASSERT_EQ(status, 0) << readWholeFile(base + ".err");
  std::string shown = readWholeFile(base + ".out");
  EXPECT_NE(shown.find("--format"), std::string::npos) << shown;
  EXPECT_NE(shown.find("EXIT STATUS"), std::string::npos) << shown;
}

}  // namespace
