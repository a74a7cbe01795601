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
#include "support/temp_directory.h"

namespace {

const char16_t* const ODD_FOLDER = u"\u0395\u03bb\u03bb\u03ac\u03b4\u03b1 \u6771\u4eac \U0001F600";

std::string utf8(const std::u16string& wide) {
  int size = WideCharToMultiByte(CP_UTF8, 0, reinterpret_cast<const wchar_t*>(wide.data()), int(wide.size()),
                                 nullptr, 0, nullptr, nullptr);
  std::string out(size_t(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, reinterpret_cast<const wchar_t*>(wide.data()), int(wide.size()), &out[0],
                      size, nullptr, nullptr);
  return out;
}

std::wstring wideOf(const std::u16string& text) {
  return std::wstring(text.begin(), text.end());
}

std::wstring wideOfNarrow(const std::string& text) {
  int size = MultiByteToWideChar(CP_ACP, 0, text.data(), int(text.size()), nullptr, 0);
  std::wstring out(size_t(size), L'\0');
  MultiByteToWideChar(CP_ACP, 0, text.data(), int(text.size()), &out[0], size);
  return out;
}

// Writes bytes to the file at path, whatever letters it holds.
bool writeWide(const std::u16string& path, const std::string& bytes) {
  HANDLE file = CreateFileW(wideOf(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  bool ok = WriteFile(file, bytes.data(), DWORD(bytes.size()), &written, nullptr) && written == bytes.size();
  return CloseHandle(file) && ok;
}

// Runs fscan with a wide command line, its output into outFile; the exit status, or -1.
// program is fscan unless given.
int runWide(const std::vector<std::wstring>& args, const std::wstring& outFile, const std::wstring& errFile,
            const std::wstring& program = std::wstring(),
            const std::wstring& extraVariable = std::wstring()) {
  std::wstring commandLine = L"\"" + (program.empty() ? wideOfNarrow(fscanExecutable()) : program) + L"\"";
  for (const std::wstring& arg : args) commandLine += L" \"" + arg + L"\"";
  SECURITY_ATTRIBUTES attributes = {sizeof attributes, nullptr, TRUE};
  HANDLE out = CreateFileW(outFile.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &attributes, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
  HANDLE err = CreateFileW(errFile.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &attributes, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdOutput = out;
  startup.hStdError = err;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  // The child's environment: ours with LC_ALL=C, which Wine reads as ANSI code page 1252.
  std::wstring environment = L"LC_ALL=C";
  environment.push_back(L'\0');
  if (!extraVariable.empty()) {
    environment += extraVariable;
    environment.push_back(L'\0');
  }
  wchar_t* block = GetEnvironmentStringsW();
  for (const wchar_t* at = block; *at != 0; at += wcslen(at) + 1) {
    if (_wcsnicmp(at, L"LC_ALL=", 7) == 0) continue;
    environment += at;
    environment.push_back(L'\0');
  }
  FreeEnvironmentStringsW(block);
  environment.push_back(L'\0');
  PROCESS_INFORMATION info = {};
  BOOL started = CreateProcessW(nullptr, &commandLine[0], nullptr, nullptr, TRUE, CREATE_UNICODE_ENVIRONMENT,
                                &environment[0], nullptr, &startup, &info);
  CloseHandle(out);
  CloseHandle(err);
  if (!started) return -1;
  WaitForSingleObject(info.hProcess, INFINITE);
  DWORD status = 0;
  GetExitCodeProcess(info.hProcess, &status);
  CloseHandle(info.hThread);
  CloseHandle(info.hProcess);
  return int(status);
}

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

}  // namespace
