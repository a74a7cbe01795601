// Child programs on POSIX: posix_spawn with the output streams opened into files.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/child_process.h"

// Starts a program with its output sent to files and later collects its exit code.
// startChildProcess returns a handle holding the process id; waitChildProcess reaps that process
// and deletes the handle, so a handle can be waited for once.
extern char** environ;

struct FsChildProcess {
  pid_t pid;
};

namespace {

// Adds the opening of path onto descriptor fd, or of /dev/null for input.
bool redirect(posix_spawn_file_actions_t* actions, int fd, const std::string& path, int flags) {
  // With no path no action is added, and the child inherits that stream.
  if (path.empty()) return true;
  return posix_spawn_file_actions_addopen(actions, fd, path.c_str(), flags, 0644) == 0;
}

}  // namespace

FsChildProcess* startChildProcess(const std::vector<std::string>& argv, const std::string& outPath,
                                  const std::string& errPath) {
  if (argv.empty()) return nullptr;
  std::vector<char*> args;
  // The pointers borrow argv's strings, which stay alive through the spawn.
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  if (posix_spawn_file_actions_init(&actions) != 0) return nullptr;
  const int writeFlags = O_WRONLY | O_CREAT | O_TRUNC;
  bool ok = redirect(&actions, STDIN_FILENO, "/dev/null", O_RDONLY) &&
            redirect(&actions, STDOUT_FILENO, outPath, writeFlags) &&
            redirect(&actions, STDERR_FILENO, errPath, writeFlags);
  pid_t pid = 0;
  // posix_spawn takes args[0] as a path and does not search PATH.
  ok = ok && posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ) == 0;
  posix_spawn_file_actions_destroy(&actions);
  return ok ? new FsChildProcess{pid} : nullptr;
}

int waitChildProcess(FsChildProcess* child) {
  if (child == nullptr) return -1;
  int status = 0;
  pid_t done = waitpid(child->pid, &status, 0);
  delete child;
  // A child ended by a signal has no exit code and gives -1.
  if (done < 0 || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}
