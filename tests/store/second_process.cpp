// The second process of the store's cross-process tests.
#include "second_process.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "platform/platform.h"

const char* const STORE_CHILD_FLAG = "--store-child";

namespace {

std::string& selfPath() {
  static std::string path;
  return path;
}

std::map<std::string, StoreChildRole>& roles() {
  static std::map<std::string, StoreChildRole> table;
  return table;
}

// One argument for the command interpreter: for the POSIX shell in single quotes (a backslash is
// plain text there), for cmd.exe in double quotes when it holds a space.
std::string shellArg(const std::string& arg) {
  if (platformIsWindows()) return arg.find(' ') == std::string::npos ? arg : "\"" + arg + "\"";
  std::string quoted = "'";
  for (char c : arg) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

std::string readWhole(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

void setStoreSelfPath(const char* path) {
  selfPath() = path;
}

bool registerStoreChildRole(const std::string& name, StoreChildRole role) {
  roles()[name] = role;
  return true;
}

std::string runStoreChild(const std::string& role, const std::vector<std::string>& args) {
  static int serial = 0;
  std::filesystem::path resultFile =
      std::filesystem::temp_directory_path() /
      ("fs-store-child-" + std::to_string(std::rand()) + "-" + std::to_string(++serial) + ".txt");
  std::string command =
      shellArg(selfPath()) + " " + STORE_CHILD_FLAG + " " + role + " " + shellArg(resultFile.string());
  for (const std::string& arg : args) command += " " + shellArg(arg);
  // cmd.exe drops the outer pair of quotes of a command that begins with one.
  if (platformIsWindows() && command[0] == '"') command = "\"" + command + "\"";
  int status = std::system(command.c_str());
  (void)status;  // the result file tells what the child did
  std::string text = readWhole(resultFile);
  std::error_code ignored;
  std::filesystem::remove(resultFile, ignored);
  return text;
}

int runStoreChildRole(int argc, char** argv) {
  if (argc < 2) return 2;
  auto role = roles().find(argv[0]);
  if (role == roles().end()) return 2;
  std::vector<std::string> args(argv + 2, argv + argc);
  std::string result = role->second(args);
  FILE* out = std::fopen(argv[1], "wb");
  if (out == nullptr) return 1;
  std::fputs(result.c_str(), out);
  std::fclose(out);
  return 0;
}
