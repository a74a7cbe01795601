// fscan run natively with a hard limit, or stopped by a signal.
#include "fscan/posix_limited_run.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "fscan/fscan_process.h"

namespace {

// Forks and runs fscan with args, its streams to outPath and errPath ("" for /dev/null).
pid_t spawn(const std::vector<std::string>& args, const std::string& outPath, const std::string& errPath) {
  std::vector<std::string> argv = {fscanExecutable()};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<char*> raw;
  // The pointers lead into argv's own strings, so argv must not change from here on. The list is
  // built before the fork, which leaves the child little but system calls.
  for (std::string& arg : argv) raw.push_back(&arg[0]);
  raw.push_back(nullptr);
  pid_t pid = fork();
  if (pid != 0) return pid;
  int out = open(outPath.empty() ? "/dev/null" : outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  int err = open(errPath.empty() ? "/dev/null" : errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  int none = open("/dev/null", O_RDONLY);
  // _exit ends the child without running the test program's exit handlers or flushing its copied
  // stdio buffers.
  if (out < 0 || err < 0 || none < 0) _exit(126);
  dup2(out, 1);
  dup2(err, 2);
  dup2(none, 0);
  execv(raw[0], raw.data());
  _exit(127);
}

// An exit with 3 gives 3; an end by SIGKILL gives -1.
int exitStatus(int status) {
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

// Polls instead of blocking in waitpid, so that the limit can be checked while fscan runs. Runs
// sharing a work folder must follow one another, as each truncates the same two files.
LimitedRun runLimited(const std::vector<std::string>& args, const std::string& work, double limitSeconds) {
  LimitedRun run;
  std::string outPath = work + "/limited.out", errPath = work + "/limited.err";
  auto start = std::chrono::steady_clock::now();
  pid_t pid = spawn(args, outPath, errPath);
  if (pid < 0) return run;
  int status = 0;
  for (;;) {
    pid_t done = waitpid(pid, &status, WNOHANG);
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (done == pid || done < 0) break;
    // After the kill the loop goes on until waitpid reaps the process; killed keeps the signal
    // from being sent twice.
    if (run.seconds > limitSeconds && !run.killed) {
      kill(pid, SIGKILL);
      run.killed = true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  run.status = exitStatus(status);
  run.out = readWholeFile(outPath);
  run.err = readWholeFile(errPath);
  return run;
}

pid_t startFscanProcess(const std::vector<std::string>& args) {
  return spawn(args, "", "");
}

pid_t startFscanProcess(const std::vector<std::string>& args, const std::string& outPath,
                        const std::string& errPath) {
  return spawn(args, outPath, errPath);
}

int waitFscanProcess(pid_t pid) {
  int status = 0;
  // A negative pid must not reach waitpid, where -1 means whichever child ends first.
  if (pid < 0 || waitpid(pid, &status, 0) != pid) return -1;
  return exitStatus(status);
}
