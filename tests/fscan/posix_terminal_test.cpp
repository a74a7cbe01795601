// The table format and status on a terminal: control characters of names (and bytes that are not
// UTF-8) are shown escaped, so that a crafted name cannot send sequences to the user's terminal;
// to a file or a pipe they keep the names' exact bytes. The terminal is a pseudo-terminal of
// util-linux's script(1).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <vector>

#include "fscan/fscan_process.h"
#include "path_style.h"
#include "platform/child_process.h"
#include "platform/platform.h"
#include "support/temp_directory.h"

namespace {

std::string quotedForShell(const std::string& text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// Runs fscan with args (after the environment assignments env, such as "NO_COLOR=1") with its
// output on a pseudo-terminal and puts what the terminal was sent into *screen; false when
// script(1) cannot run it or fscan fails.
bool onTerminal(const std::vector<std::string>& args, const TempDirectory& temp, std::string* screen,
                const std::string& env = "") {
  std::string command = env + (env.empty() ? "" : " ") + quotedForShell(fscanExecutable());
  for (const std::string& arg : args) command += " " + quotedForShell(arg);
  static int runs = 0;
  std::string base = machinePath(temp.join(u"terminal")) + std::to_string(++runs);
  int status = waitChildProcess(startChildProcess({"/usr/bin/script", "-q", "-e", "-c", command, "/dev/null"},
                                                  base + ".out", base + ".err"));
  *screen = readWholeFile(base + ".out");
  EXPECT_EQ(status, 0) << readWholeFile(base + ".err") << *screen;
  return status == 0;
}

bool makeFile(const std::string& path) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  std::fputs("x", file);
  return std::fclose(file) == 0;
}

TEST(TerminalTable, ControlCharactersOfNamesAreShownEscaped) {
  TempDirectory temp;
  ASSERT_TRUE(temp.ok());
  ASSERT_TRUE(temp.makeDir(u"tree"));
  std::string tree = machinePath(temp.join(u"tree"));
  struct Case {
    std::string name;
    std::string shown;
  } cases[] = {
      {"esc\x1b[31mred", "esc\\x1b[31mred"},
      {"new\nline", "new\\nline"},
      {"tab\tname", "tab\\tname"},
      {"cr\rname", "cr\\rname"},
      {"bell\a", "bell\\x07"},
      {"del\x7f", "del\\x7f"},
      {"csi\xc2\x9b"
       "2J",
       "csi\\xc2\\x9b2J"},  // U+009B, the one-character CSI
      {"bad\xff"
       "byte",
       "bad\\xffbyte"},
      {"plain.txt", "plain.txt"},
      {"caf\xc3\xa9 \xe2\x82\xac", "caf\xc3\xa9 \xe2\x82\xac"},
      {"back\\slash", "back\\slash"},
  };
  for (const Case& c : cases) ASSERT_TRUE(makeFile(tree + "/" + c.name)) << c.shown;

  std::string screen;
  ASSERT_TRUE(onTerminal({"scan", "--include", tree, "--cache-dir", machinePath(temp.join(u"cache")),
                          "--quiet", "--color", "never", "--format", "table"},
                         temp, &screen));
  for (size_t i = 0; i < screen.size(); ++i) {
    unsigned char byte = static_cast<unsigned char>(screen[i]);
    bool lineEnd = byte == '\r' || byte == '\n';
    EXPECT_FALSE((byte < 0x20 && !lineEnd) || byte == 0x7f || byte == 0xff)
        << "raw byte " << int(byte) << " at " << i;
  }
  EXPECT_EQ(screen.find("\xc2\x9b"), std::string::npos);
  for (const Case& c : cases)
    EXPECT_NE(screen.find(tree + "/" + c.shown + "\r\n"), std::string::npos) << c.shown << "\n" << screen;

  // To a file, the names' bytes as they are.
  FscanRun file = runFscan(
      {"scan", "--include", tree, "--cache-dir", machinePath(temp.join(u"cache")), "--quiet"}, temp.path());
  ASSERT_EQ(file.status, 0) << file.err;
  for (const Case& c : cases)
    EXPECT_NE(file.out.find(tree + "/" + c.name + "\n"), std::string::npos) << c.shown;
}

}  // namespace

namespace {

// Colour: the directory part of each path dimmed, the name plain; on a terminal
// unless NO_COLOR is set or --color never; --color always also into a pipe; never in CSV.
TEST(TerminalTable, DirectoriesAreDimmedOnATerminalUnlessColourIsOff) {
  TempDirectory temp;
  ASSERT_TRUE(temp.ok());
  ASSERT_TRUE(temp.makeDir(u"tree"));
  std::string tree = machinePath(temp.join(u"tree"));
  ASSERT_TRUE(makeFile(tree + "/plain.txt"));
  ASSERT_TRUE(makeFile(tree + "/esc\x1b[31mred"));
  std::string cache = machinePath(temp.join(u"cache"));
  std::string dimmed = std::string(PATH_DIRECTORY_STYLE) + tree + "/" + PATH_STYLE_RESET;
  struct Case {
    std::vector<std::string> options;
    std::string env;
    bool coloured;
  } cases[] = {
      {{}, "", true},
      {{"--format", "table"}, "", true},
      {{}, "NO_COLOR=1", false},
      {{}, "NO_COLOR=", true},  // an empty NO_COLOR asks for nothing
      {{"--color", "never"}, "", false},
      {{"--color", "always"}, "NO_COLOR=1", true},
      {{"--format", "csv"}, "", false},
      {{"--color", "always", "--format", "json"}, "", false},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"scan", tree, "--cache-dir", cache, "--quiet"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    std::string screen;
    ASSERT_TRUE(onTerminal(args, temp, &screen, c.env));
    EXPECT_EQ(screen.find(dimmed + "plain.txt") != std::string::npos, c.coloured) << c.env << "\n" << screen;
    EXPECT_EQ(screen.find(PATH_DIRECTORY_STYLE) != std::string::npos, c.coloured) << c.env << "\n" << screen;
    // The name is escaped all the same: the colour is fscan's only escape sequence.
    if (c.coloured) {
      EXPECT_NE(screen.find(dimmed + "esc\\x1b[31mred"), std::string::npos) << screen;
    }
  }
  FscanRun piped =
      runFscan({"scan", tree, "--cache-dir", cache, "--quiet", "--color", "always"}, temp.path());
  ASSERT_EQ(piped.status, 0) << piped.err;
  EXPECT_NE(piped.out.find(dimmed + "plain.txt\n"), std::string::npos) << piped.out;
  FscanRun plain = runFscan({"scan", tree, "--cache-dir", cache, "--quiet"}, temp.path());
  EXPECT_EQ(plain.out.find('\x1b' + std::string("[2m")), std::string::npos) << plain.out;
}

// status shows the paths of its trees and of its folder escaped on a terminal, exactly as scan
// shows the same names there, and their bytes as they are to a file.
TEST(TerminalStatus, NamesAreShownEscapedAsScanShowsThem) {
  TempDirectory temp;
  ASSERT_TRUE(temp.ok());
  std::string root = machinePath(temp.path());
  std::string cache = root + "/cache\x1b[2J";
  struct Case {
    std::string name;
    std::string shown;
  } cases[] = {
      {"esc\x1b]0;title\x07", "esc\\x1b]0;title\\x07"},
      {"new\nline", "new\\nline"},
      {"csi\xc2\x9b"
       "2J",
       "csi\\xc2\\x9b2J"},
      {"bad\xff"
       "byte",
       "bad\\xffbyte"},
  };
  for (const Case& c : cases) {
    std::string tree = root + "/" + c.name;
    ASSERT_EQ(0, mkdir(tree.c_str(), 0700)) << c.shown;
    ASSERT_TRUE(makeFile(tree + "/file.txt")) << c.shown;
    FscanRun built = runFscan({"scan", tree, "--cache-dir", cache, "--quiet"}, temp.path());
    ASSERT_EQ(built.status, 0) << built.err;
  }
  std::string status, scan;
  ASSERT_TRUE(onTerminal({"status", "--cache-dir", cache}, temp, &status));
  for (size_t i = 0; i < status.size(); ++i) {
    unsigned char byte = static_cast<unsigned char>(status[i]);
    EXPECT_FALSE((byte < 0x20 && byte != '\r' && byte != '\n') || byte == 0x7f || byte == 0xff)
        << "raw byte " << int(byte) << " at " << i << "\n"
        << status;
  }
  EXPECT_EQ(status.find("\xc2\x9b"), std::string::npos) << status;
  EXPECT_NE(status.find("cache: " + root + "/cache\\x1b[2J/__"), std::string::npos) << status;
  for (const Case& c : cases) {
    EXPECT_NE(status.find("    " + root + "/" + c.shown + "  1 file, 0 directories"), std::string::npos)
        << c.shown << "\n"
        << status;
    // scan shows the same name the same way.
    ASSERT_TRUE(onTerminal({"scan", root + "/" + c.name, "--cache-dir", cache, "--quiet", "--color", "never",
                            "--format", "paths"},
                           temp, &scan));
    EXPECT_EQ(scan, root + "/" + c.shown + "/file.txt\r\n") << c.shown;
  }
  FscanRun file = runFscan({"status", "--cache-dir", cache}, temp.path());
  ASSERT_EQ(file.status, 0) << file.err;
  for (const Case& c : cases)
    EXPECT_NE(file.out.find("    " + root + "/" + c.name + "  1 file"), std::string::npos) << c.shown;
}

}  // namespace
