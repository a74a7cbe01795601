// The table format on a terminal: control characters of names (and bytes that are not UTF-8)
// are shown escaped, so that a crafted name cannot send sequences to the user's terminal; to a
// file or a pipe the table keeps the names' exact bytes. The terminal is a pseudo-terminal of
// util-linux's script(1).
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "fscan/fscan_process.h"
#include "platform/child_process.h"
#include "platform/platform.h"
#include "support/temp_directory.h"

namespace {

std::string quotedForShell(const std::string& text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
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

  std::vector<std::string> args = {
      fscanExecutable(), "scan", "--include", tree, "--cache-dir", machinePath(temp.join(u"cache")),
      "--quiet"};
  std::string command;
  for (const std::string& arg : args) command += (command.empty() ? "" : " ") + quotedForShell(arg);
  std::string outPath = machinePath(temp.join(u"terminal.out"));
  std::string errPath = machinePath(temp.join(u"terminal.err"));
  int status = waitChildProcess(
      startChildProcess({"/usr/bin/script", "-q", "-e", "-c", command, "/dev/null"}, outPath, errPath));
  if (status == -1) GTEST_SKIP() << "script(1) could not be run";
  ASSERT_EQ(status, 0) << readWholeFile(errPath) << readWholeFile(outPath);
  std::string screen = readWholeFile(outPath);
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
