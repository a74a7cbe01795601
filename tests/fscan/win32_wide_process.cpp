// Starting fscan with a wide command line, and the text forms the tests need for it.
#include "fscan/win32_wide_process.h"

#include <cwchar>

#include "fscan/fscan_process.h"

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

// Runs fscan with a wide command line and the given standard output and error (inheritable
// handles); the exit status, or -1. program is fscan unless given.
int runWideOn(const std::vector<std::wstring>& args, HANDLE out, HANDLE err, const std::wstring& program,
              const std::wstring& extraVariable) {
  std::wstring commandLine = L"\"" + (program.empty() ? wideOfNarrow(fscanExecutable()) : program) + L"\"";
  for (const std::wstring& arg : args) commandLine += L" \"" + arg + L"\"";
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
  if (!started) return -1;
  WaitForSingleObject(info.hProcess, INFINITE);
  DWORD status = 0;
  GetExitCodeProcess(info.hProcess, &status);
  CloseHandle(info.hThread);
  CloseHandle(info.hProcess);
  return int(status);
}

// runWideOn with the output into outFile and the errors into errFile.
int runWide(const std::vector<std::wstring>& args, const std::wstring& outFile, const std::wstring& errFile,
            const std::wstring& program, const std::wstring& extraVariable) {
  SECURITY_ATTRIBUTES attributes = {sizeof attributes, nullptr, TRUE};
  HANDLE out = CreateFileW(outFile.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &attributes, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
  HANDLE err = CreateFileW(errFile.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &attributes, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
  int status = runWideOn(args, out, err, program, extraVariable);
  CloseHandle(out);
  CloseHandle(err);
  return status;
}
