// A child process made by fork(): a copy of the test process that runs one function of the test
// and talks to the test through a pair of pipes, a line at a time. Only the native build can
// fork; on Windows every call fails.
#pragma once

#include <functional>
#include <string>

// The child's side of the pipes.
class ForkChannel {
 public:
  ForkChannel(int readFd, int writeFd) : readFd_(readFd), writeFd_(writeFd) {}
  // Sends text and a newline to the parent; false when the pipe is gone.
  bool send(const std::string& text);
  // The next line the parent sent (without its newline); "" when the parent closed the pipe.
  std::string receive();

 private:
  int readFd_;
  int writeFd_;
};

// How the child ends once its function returns.
enum class ForkEnd {
  Immediately,      // _exit(0): no exit handlers, no thread-local destructors
  ThroughExitPath,  // exit(0): exit handlers and the thread's thread-local destructors run
};

class ForkedChild {
 public:
  ForkedChild() = default;
  ~ForkedChild();  // kills and reaps a child that is still running
  ForkedChild(const ForkedChild&) = delete;
  ForkedChild& operator=(const ForkedChild&) = delete;

  // Whether this build can fork at all.
  static bool available();

  // Forks; the child runs role with its channel and then ends as end says. False when the pipes
  // or the fork could not be made (always on Windows).
  bool start(const std::function<void(ForkChannel&)>& role, ForkEnd end);
  // Sends text and a newline to the child; false when the pipe is gone.
  bool send(const std::string& text);
  // The next line the child sent (without its newline); "" when the child closed its pipe or
  // nothing came within timeoutMs.
  std::string receive(int timeoutMs);
  // Closes the pipes and waits for the child to end: its exit code, or -1 when it did not end
  // normally or no child runs.
  int finish();

 private:
  int pid_ = -1;
  int toChild_ = -1;
  int fromChild_ = -1;
  std::string pending_;  // bytes received after the last full line
};
