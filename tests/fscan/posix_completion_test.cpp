// The shell completions as a user's shell runs them: the bash script sourced in a bash process
// and the fish script in fish's own completer complete words of fscan's command line; the zsh
// script is read by zsh (each skipped where its shell is not installed).
#include <gtest/gtest.h>

#include "fscan/fscan_process.h"
#include "platform/child_process.h"
#include "support/temp_directory.h"

namespace {

std::string quotedForShell(const std::string& text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// Runs script with bash; its standard output, or "<failed>" with what it said.
std::string runBash(const TempDirectory& temp, const std::string& script) {
  static int runs = 0;
  std::string base = machinePath(temp.join(u"bash")) + std::to_string(++runs);
  int status = waitChildProcess(
      startChildProcess({"/bin/bash", "--norc", "-c", script}, base + ".out", base + ".err"));
  if (status != 0) return "<failed " + std::to_string(status) + "> " + readWholeFile(base + ".err");
  return readWholeFile(base + ".out");
}

// The words bash offers for the command line words (the last one being completed).
std::string completions(const TempDirectory& temp, const std::string& words) {
  std::string script = "source <(" + quotedForShell(fscanExecutable()) +
                       " completions bash) || exit 3\n"
                       "COMP_WORDS=(" +
                       words +
                       ")\n"
                       "COMP_CWORD=$((${#COMP_WORDS[@]} - 1))\n"
                       "COMP_LINE=\"${COMP_WORDS[*]}\"; COMP_POINT=${#COMP_LINE}\n"
                       "_fscan fscan \"${COMP_WORDS[COMP_CWORD]}\" \"${COMP_WORDS[COMP_CWORD-1]}\"\n"
                       "((${#COMPREPLY[@]} == 0)) || printf '%s\\n' \"${COMPREPLY[@]}\"\n";
  return runBash(temp, script);
}

TEST(BashCompletion, CompletesCommandsOptionsAndTheirValues) {
  TempDirectory temp;
  ASSERT_TRUE(temp.ok());
  struct Case {
    const char* words;
    const char* offered;
  } cases[] = {
      {"fscan scan --fo", "--format\n"},
      {"fscan st", "status\n"},
      {"fscan scan --format ''", "table\npaths\ncsv\njson\njsonl\n"},
      {"fscan scan --format j", "json\njsonl\n"},
      {"fscan scan --color a", "always\nauto\n"},
      {"fscan status --format ''", "text\njson\n"},
      {"fscan completions ''", "bash\nzsh\nfish\n"},
      {"fscan scan --prin", "--print0\n"},
      {"fscan status --fo", "--format\n"},
      // An option of another command is not offered.
      {"fscan status --lim", ""},
  };
  for (const Case& c : cases) {
    std::string offered = completions(temp, c.words);
    // The order bash shows them in is its own: compare as sorted lines.
    std::vector<std::string> got = linesOf(offered), want = linesOf(c.offered);
    std::sort(got.begin(), got.end());
    std::sort(want.begin(), want.end());
    EXPECT_EQ(got, want) << c.words << ":\n" << offered;
  }
}

TEST(BashCompletion, RegistersItselfForFscan) {
  TempDirectory temp;
  ASSERT_TRUE(temp.ok());
  std::string out = runBash(
      temp, "source <(" + quotedForShell(fscanExecutable()) + " completions bash) && complete -p fscan");
  EXPECT_NE(out.find("_fscan"), std::string::npos) << out;
  EXPECT_NE(out.find(" fscan"), std::string::npos) << out;
}

// fish's own completer (complete -C) over the fish script: the same words as bash's.
TEST(FishCompletion, CompletesCommandsOptionsAndTheirValues) {
  TempDirectory temp;
  ASSERT_TRUE(temp.ok());
  if (runBash(temp, "test -x /usr/bin/fish && echo yes") != "yes\n") GTEST_SKIP() << "fish is not installed";
  std::string file = machinePath(temp.join(u"fscan.fish"));
  ASSERT_EQ(runBash(temp, quotedForShell(fscanExecutable()) + " completions fish > " + quotedForShell(file) +
                              " && echo ok"),
            "ok\n");
  struct Case {
    const char* line;
    std::vector<std::string> offered;
  } cases[] = {
      {"fscan scan --fo", {"--format"}},
      {"fscan st", {"status"}},
      {"fscan scan --format j", {"json", "jsonl"}},
      {"fscan status --format ", {"json", "text"}},
      {"fscan completions ", {"bash", "fish", "zsh"}},
      {"fscan status --lim", {}},
  };
  for (const Case& c : cases) {
    std::string out = runBash(
        temp, "/usr/bin/fish --no-config -c " + quotedForShell("source " + quotedForShell(file) +
                                                               "; complete -C " + quotedForShell(c.line)));
    std::vector<std::string> words;
    for (const std::string& line : linesOf(out)) words.push_back(line.substr(0, line.find('\t')));
    std::sort(words.begin(), words.end());
    EXPECT_EQ(words, c.offered) << c.line << ":\n" << out;
  }
}

// The other shells' scripts parse in their shells (skipped where the shell is not installed).
TEST(OtherShells, ScriptsAreReadByTheirShells) {
  TempDirectory temp;
  ASSERT_TRUE(temp.ok());
  struct Shell {
    const char* name;
    const char* program;
    const char* checkOnly;
  } shells[] = {{"zsh", "/usr/bin/zsh", "-n"}, {"fish", "/usr/bin/fish", "--no-execute"}};
  int ran = 0;
  for (const Shell& shell : shells) {
    std::string check = runBash(temp, std::string("test -x ") + shell.program + " && echo yes");
    if (check != "yes\n") continue;
    ++ran;
    std::string file = machinePath(temp.join(u"script-")) + shell.name;
    std::string made = runBash(temp, quotedForShell(fscanExecutable()) + " completions " + shell.name +
                                         " > " + quotedForShell(file) + " && echo ok");
    ASSERT_EQ(made, "ok\n") << shell.name;
    std::string read = runBash(temp, std::string(shell.program) + " " + shell.checkOnly + " " +
                                         quotedForShell(file) + " && echo ok");
    EXPECT_EQ(read, "ok\n") << shell.name;
  }
  if (ran == 0) GTEST_SKIP() << "neither zsh nor fish is installed";
}

}  // namespace
