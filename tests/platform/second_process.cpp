// The second process of the cross-process tests.
#include "platform/second_process.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>

#include "platform/mmfile.h"
#include "platform/mutex.h"
#include "platform/platform.h"
#include "platform/test_files.h"

const char* const CHILD_FLAG = "--mmfile-child";

namespace {

std::string& selfPath() {
  static std::string path;
  return path;
}

// One argument for the command interpreter: for the POSIX shell always in single quotes (a
// backslash is plain text there), for cmd.exe in double quotes when it holds a space.
std::string shellArg(const std::string& arg) {
  if (platformIsWindows()) return arg.find(' ') == std::string::npos ? arg : "\"" + arg + "\"";
  std::string quoted = "'";
  for (char c : arg) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

std::string readWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void writeResult(const char* resultPath, const std::string& text) {
  FILE* out = std::fopen(resultPath, "wb");
  if (out == nullptr) return;
  std::fputs(text.c_str(), out);
  std::fclose(out);
}

std::u16string wide(const char* narrow) {
  std::u16string text;
  currentPlatform().toWide(narrow, &text);
  return text;
}

int probeRole(const char* result, const char* name) {
  std::unique_ptr<AbstractMutex> mutex(createMutex(wide(name).c_str()));
  int32_t code = mutex->wait(0);
  writeResult(result, std::to_string(code));
  if (code == SYNC_WAIT_OK) mutex->release();
  return 0;
}

int holdRole(const char* result, const char* name) {
  AbstractMutex* mutex = createMutex(wide(name).c_str());
  writeResult(result, std::to_string(mutex->wait(5000)));
  std::_Exit(0);  // ends owning the mutex, as a process that dies does
}

int crashWriteRole(const char* result, const char* path, const char* count) {
  size_t n = std::strtoul(count, nullptr, 10);
  std::string bytes(n, '\0');
  for (size_t i = 0; i < n; ++i) bytes[i] = static_cast<char>(patternByte(i));
  windowsFormOf(std::filesystem::temp_directory_path());  // maps the test drive on the native build
  AbstractMmFile* file = createMmFile(wide(path).c_str());
  int64_t written = file->create() ? file->write(bytes.data(), n) : -1;
  writeResult(result, std::to_string(written));
  std::_Exit(0);  // ends with the file open and mapped, as a process that dies does
}

// Adds one to the 64-bit counter at the start of the mapped file path, count times, each time
// under the mutex; writes how many additions were made.
int countRole(const char* result, const char* name, const char* path, const char* count) {
  windowsFormOf(std::filesystem::temp_directory_path());  // maps the test drive on the native build
  std::unique_ptr<AbstractMutex> mutex(createMutex(wide(name).c_str()));
  std::unique_ptr<AbstractMmFile> file(createMmFile(wide(path).c_str()));
  unsigned long n = std::strtoul(count, nullptr, 10);
  unsigned long done = 0;
  std::string failure;
  for (; done < n; ++done) {
    int32_t code = mutex->wait(20000);
    if (code != SYNC_WAIT_OK) {
      failure = " (wait answered " + std::to_string(code) + ")";
      break;
    }
    uint64_t value = 0;
    bool ok =
        file->open() && file->read(&value, sizeof value) == sizeof value && file->seek(0, FS_SEEK_FROM_START);
    ++value;
    ok = ok && file->write(&value, sizeof value) == sizeof value;
    ok = file->close() && ok;
    mutex->release();
    if (!ok) {
      failure = " (counter file failed)";
      break;
    }
  }
  writeResult(result, std::to_string(done) + failure);
  return 0;
}

}  // namespace

void setSelfPath(const char* path) {
  selfPath() = path;
}

std::string runChild(const std::string& role, const std::vector<std::string>& args) {
  std::filesystem::path resultFile =
      std::filesystem::temp_directory_path() / (uniqueName("fs-mmfile-child") + ".txt");
  std::string command =
      shellArg(selfPath()) + " " + CHILD_FLAG + " " + role + " " + shellArg(resultFile.string());
  for (const std::string& arg : args) command += " " + shellArg(arg);
  // cmd.exe drops the outer pair of quotes of a command that begins with one.
  if (platformIsWindows() && command[0] == '"') command = "\"" + command + "\"";
  int status = std::system(command.c_str());
  (void)status;  // the result file tells what the child did
  std::string text = readWhole(resultFile.string());
  std::error_code ignored;
  std::filesystem::remove(resultFile, ignored);
  return text;
}

int runChildRole(int argc, char** argv) {
  if (argc < 2) return 2;
  std::string role = argv[0];
  const char* result = argv[1];
  if (role == "probe" && argc == 3) return probeRole(result, argv[2]);
  if (role == "hold" && argc == 3) return holdRole(result, argv[2]);
  if (role == "count" && argc == 5) return countRole(result, argv[2], argv[3], argv[4]);
  if (role == "crash-write" && argc == 4) return crashWriteRole(result, argv[2], argv[3]);
  return 2;
}
