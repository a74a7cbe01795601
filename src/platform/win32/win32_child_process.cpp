// Child programs on Windows: CreateProcessA with a command line quoted as the C runtime splits
// it, and the output streams on inheritable file handles.
#include <windows.h>

#include "platform/child_process.h"

struct FsChildProcess {
  HANDLE process;
};

namespace {

// One argument as the C runtime's command-line splitting reads it back unchanged: in double
// quotes, a quote preceded by a backslash, and the backslashes before a quote (or before the
// closing quote) doubled.
std::string quoted(const std::string& arg) {
  if (!arg.empty() && arg.find_first_of(" \t\n\v\"") == std::string::npos) return arg;
  std::string out = "\"";
  size_t backslashes = 0;
  for (char c : arg) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    out.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
    backslashes = 0;
    out += c;
  }
  out.append(backslashes * 2, '\\');
  return out + "\"";
}

// An inheritable handle on path for writing (created or replaced), or on the NUL device for
// reading; INVALID_HANDLE_VALUE on failure.
HANDLE inheritable(const char* path, bool forWriting) {
  SECURITY_ATTRIBUTES attributes = {sizeof attributes, nullptr, TRUE};
  return CreateFileA(path, forWriting ? GENERIC_WRITE : GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                     &attributes, forWriting ? CREATE_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

HANDLE streamFor(const std::string& path, DWORD standard) {
  return path.empty() ? GetStdHandle(standard) : inheritable(path.c_str(), true);
}

void closeOwned(HANDLE handle, const std::string& path) {
  if (!path.empty() && handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
}

}  // namespace

FsChildProcess* startChildProcess(const std::vector<std::string>& argv, const std::string& outPath,
                                  const std::string& errPath) {
  if (argv.empty()) return nullptr;
  std::string commandLine;
  for (const std::string& arg : argv) commandLine += (commandLine.empty() ? "" : " ") + quoted(arg);
  HANDLE input = inheritable("NUL", false);
  HANDLE output = streamFor(outPath, STD_OUTPUT_HANDLE);
  HANDLE error = streamFor(errPath, STD_ERROR_HANDLE);
  PROCESS_INFORMATION info = {};
  BOOL started = FALSE;
  if (input != INVALID_HANDLE_VALUE && output != INVALID_HANDLE_VALUE && error != INVALID_HANDLE_VALUE) {
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = input;
    startup.hStdOutput = output;
    startup.hStdError = error;
    started = CreateProcessA(argv[0].c_str(), &commandLine[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                             &startup, &info);
  }
  if (input != INVALID_HANDLE_VALUE) CloseHandle(input);
  closeOwned(output, outPath);
  closeOwned(error, errPath);
  if (!started) return nullptr;
  CloseHandle(info.hThread);
  return new FsChildProcess{info.hProcess};
}

int waitChildProcess(FsChildProcess* child) {
  if (child == nullptr) return -1;
  DWORD code = 0;
  bool ok = WaitForSingleObject(child->process, INFINITE) == WAIT_OBJECT_0 &&
            GetExitCodeProcess(child->process, &code);
  CloseHandle(child->process);
  delete child;
  return ok ? static_cast<int>(code) : -1;
}
