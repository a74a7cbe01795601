// fscan.exe given a path with letters outside the ANSI code page (Greek, CJK, an emoji): started
// with a wide command line, as a console or a script hands it over, it finds the files and
// writes their paths as UTF-8 to a file. The child's environment sets LC_ALL=C, from which Wine
// takes an ANSI code page of 1252 rather than this machine's UTF-8, so that a narrow reading of
// the arguments could not hold these letters.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "fscan/fscan_process.h"
#include "fscan/win32_wide_process.h"
#include "support/temp_directory.h"

namespace {

const char16_t* const ODD_FOLDER = u"\u0395\u03bb\u03bb\u03ac\u03b4\u03b1 \u6771\u4eac \U0001F600";

// A console of this process's own, made for a test and freed after it, its screen read back.
// The standard handles stay what they were (the test runner's pipes).
class OwnConsole {
 public:
  OwnConsole() {
    HANDLE saved[3] = {GetStdHandle(STD_INPUT_HANDLE), GetStdHandle(STD_OUTPUT_HANDLE),
                       GetStdHandle(STD_ERROR_HANDLE)};
    FreeConsole();
    made_ = AllocConsole() != 0;
    SetStdHandle(STD_INPUT_HANDLE, saved[0]);
    SetStdHandle(STD_OUTPUT_HANDLE, saved[1]);
    SetStdHandle(STD_ERROR_HANDLE, saved[2]);
    if (!made_) return;
    SECURITY_ATTRIBUTES attributes = {sizeof attributes, nullptr, TRUE};
    screen_ = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                          &attributes, OPEN_EXISTING, 0, nullptr);
  }
  ~OwnConsole() {
    if (screen_ != INVALID_HANDLE_VALUE) CloseHandle(screen_);
    if (made_) FreeConsole();
  }
  // Whether text can be written and read back here: Wine's console needs a display.
  bool usable() {
    DWORD written = 0;
    return screen_ != INVALID_HANDLE_VALUE && WriteConsoleW(screen_, L"\r\n", 2, &written, nullptr) &&
           written == 2;
  }
  HANDLE screen() const { return screen_; }
  // Every cell of the screen buffer, row after row (a line that wraps stays whole).
  std::u16string cells() const {
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!GetConsoleScreenBufferInfo(screen_, &info)) return std::u16string();
    std::vector<wchar_t> text(size_t(info.dwSize.X) * size_t(info.dwSize.Y));
    DWORD read = 0;
    if (!ReadConsoleOutputCharacterW(screen_, text.data(), DWORD(text.size()), COORD{0, 0}, &read))
      return std::u16string();
    return std::u16string(text.begin(), text.begin() + read);
  }

 private:
  bool made_ = false;
  HANDLE screen_ = INVALID_HANDLE_VALUE;
};

// Run only as the child of the test below: writes the process's ANSI code page to the file that
// FSCAN_CODE_PAGE_PROBE names.
TEST(CodePageProbe, WritesTheAnsiCodePage) {
  const char* file = std::getenv("FSCAN_CODE_PAGE_PROBE");
  if (file == nullptr) GTEST_SKIP() << "run by WideArguments.TheChildsCodePageIs1252 only";
  FILE* out = std::fopen(file, "wb");
  ASSERT_NE(out, nullptr);
  std::fprintf(out, "%u", unsigned(GetACP()));
  std::fclose(out);
}

// The environment the children below are given makes Wine's ANSI code page 1252, whatever this
// machine's locale is: a narrow command line could not hold the letters of the test.
TEST(WideArguments, TheChildsCodePageIs1252) {
  TempDirectory temp;
  ASSERT_TRUE(temp.ok());
  wchar_t self[MAX_PATH];
  ASSERT_GT(GetModuleFileNameW(nullptr, self, MAX_PATH), 0u);
  std::u16string probe = temp.join(u"code-page");
  int status =
      runWide({L"--gtest_filter=CodePageProbe.WritesTheAnsiCodePage"}, wideOf(temp.join(u"probe.out")),
              wideOf(temp.join(u"probe.err")), self, L"FSCAN_CODE_PAGE_PROBE=" + wideOf(probe));
  ASSERT_EQ(status, 0) << readWholeFile(utf8(temp.join(u"probe.out")));
  EXPECT_EQ(readWholeFile(utf8(probe)), "1252");
}

TEST(WideArguments, APathOutsideTheCodePageIsFoundAndWrittenAsUtf8) {
  if (!realProviderBuilt()) GTEST_SKIP() << "the provider library is not part of this build";
  TempDirectory temp;
  ASSERT_TRUE(temp.ok());
  ASSERT_TRUE(temp.makeDir(ODD_FOLDER));
  std::u16string folder = temp.join(ODD_FOLDER);
  ASSERT_TRUE(writeWide(folder + u"\\\u03b1\u03b2\u03b3.txt", "abc"));
  ASSERT_TRUE(writeWide(folder + u"\\\u6587\u5b57.md", "1"));
  std::wstring out = wideOf(temp.join(u"wide.out")), err = wideOf(temp.join(u"wide.err"));
  int status =
      runWide({L"scan", wideOf(folder), L"--cache-dir", wideOf(temp.join(u"cache")), L"-q"}, out, err);
  std::string printed = readWholeFile(utf8(temp.join(u"wide.out")));
  std::string said = readWholeFile(utf8(temp.join(u"wide.err")));
  ASSERT_EQ(status, 0) << said;
  std::vector<std::string> lines = linesOf(printed);
  std::sort(lines.begin(), lines.end());
  std::vector<std::string> expected = {utf8(folder + u"\\\u03b1\u03b2\u03b3.txt"),
                                       utf8(folder + u"\\\u6587\u5b57.md")};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(lines, expected) << said;
  // A filter's value outside the code page arrives whole too.
  status = runWide(
      {L"scan", wideOf(folder), L"--cache-dir", wideOf(temp.join(u"cache")), L"-q", L"--name", L"\u6587*"},
      out, err);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(readWholeFile(utf8(temp.join(u"wide.out"))), utf8(folder + u"\\\u6587\u5b57.md") + "\n");
}

// On a console the paths are written as UTF-16, so that the console shows the very letters of
// the tree: Greek, CJK and an emoji (two cells, its surrogate pair), with code page 1252.
TEST(WideArguments, OnAConsoleThePathsAreShownWithTheirLetters) {
  if (!realProviderBuilt()) GTEST_SKIP() << "the provider library is not part of this build";
  OwnConsole console;
  if (!console.usable()) GTEST_SKIP() << "no console can be shown here (Wine's console needs a display)";
  TempDirectory temp;
  ASSERT_TRUE(temp.ok());
  ASSERT_TRUE(temp.makeDir(ODD_FOLDER));
  std::u16string folder = temp.join(ODD_FOLDER);
  std::u16string file = folder + u"\\\u03b1\u03b2\u03b3 \U0001F600.txt";
  ASSERT_TRUE(writeWide(file, "abc"));
  SECURITY_ATTRIBUTES attributes = {sizeof attributes, nullptr, TRUE};
  std::wstring errFile = wideOf(temp.join(u"console.err"));
  HANDLE err = CreateFileW(errFile.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &attributes, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
  int status = runWideOn({L"scan", wideOf(folder), L"--cache-dir", wideOf(temp.join(u"cache")), L"-q",
                          L"--format", L"paths", L"--color", L"never"},
                         console.screen(), err);
  CloseHandle(err);
  ASSERT_EQ(status, 0) << readWholeFile(utf8(temp.join(u"console.err")));
  std::u16string screen = console.cells();
  EXPECT_NE(screen.find(file), std::u16string::npos) << utf8(screen);
}

}  // namespace
