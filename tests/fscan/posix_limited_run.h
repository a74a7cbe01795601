// fscan run natively with a hard limit of the test's own (a run that passes it is killed and
// fails its case instead of hanging the test), or stopped by a signal at a moment the test picks.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

struct LimitedRun {
  int status = -1;      // exit status; -1 when it was ended by a signal or could not run
  bool killed = false;  // the limit ran out and the run was killed
  double seconds = 0;
  std::string out, err;
};

// Runs fscan with args, its streams kept in files in work (a native folder), killed with
// SIGKILL when it passes limitSeconds.
LimitedRun runLimited(const std::vector<std::string>& args, const std::string& work, double limitSeconds);

// Starts fscan with args (streams to /dev/null, or to the files outPath and errPath); its
// process id, or -1.
pid_t startFscanProcess(const std::vector<std::string>& args);
pid_t startFscanProcess(const std::vector<std::string>& args, const std::string& outPath,
                        const std::string& errPath);
// Waits for a process startFscanProcess made: its exit status, -1 when a signal ended it.
int waitFscanProcess(pid_t pid);
