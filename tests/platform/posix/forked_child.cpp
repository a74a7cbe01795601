// A child process made by fork(), with a pipe each way.
#include "platform/forked_child.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>

namespace {

// A pipe may accept only part of the text, so done counts the bytes taken and the next write
// starts there. On false, part of the text may already have gone out.
bool writeAll(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// The -1 makes a repeated call harmless, which finish() needs: it may run once by hand and again
// from the destructor.
void closeFd(int* fd) {
  if (*fd >= 0) ::close(*fd);
  *fd = -1;
}

}  // namespace

bool ForkChannel::send(const std::string& text) {
  return writeAll(writeFd_, text + "\n");
}

// Reading one byte at a time leaves whatever follows the newline in the pipe for the next call. At
// the end of the pipe an unfinished line is returned as it stands.
std::string ForkChannel::receive() {
  std::string line;
  char c;
  for (;;) {
    ssize_t n = ::read(readFd_, &c, 1);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0 || c == '\n') return line;
    line += c;
  }
}

bool ForkedChild::available() {
  return true;
}

// The kill comes first because finish() waits without a time limit. After an earlier finish() pid_
// is -1, so no signal goes to a reused process id.
ForkedChild::~ForkedChild() {
  if (pid_ > 0) kill(pid_, SIGKILL);
  finish();
}

bool ForkedChild::start(const std::function<void(ForkChannel&)>& role, ForkEnd end) {
  int down[2];
  int up[2];
  if (pipe(down) != 0) return false;
  if (pipe(up) != 0) {
    ::close(down[0]);
    ::close(down[1]);
    return false;
  }
  pid_t pid = fork();
  if (pid == 0) {
    ::close(down[1]);
    ::close(up[0]);
    ForkChannel channel(down[0], up[1]);
    role(channel);
    // exit() runs the exit handlers and flushes stdio buffers copied from the parent; _exit()
    // skips both.
    if (end == ForkEnd::ThroughExitPath) std::exit(0);
    _exit(0);
  }
  ::close(down[0]);
  ::close(up[1]);
  if (pid < 0) {
    ::close(down[1]);
    ::close(up[0]);
    return false;
  }
  pid_ = pid;
  toChild_ = down[1];
  fromChild_ = up[0];
  return true;
}

bool ForkedChild::send(const std::string& text) {
  return toChild_ >= 0 && writeAll(toChild_, text + "\n");
}

// One read may bring several lines or half of one, so pending_ keeps the surplus between calls;
// "a\nb" yields "a" and leaves "b". The deadline is fixed once, so retries don't extend the wait.
std::string ForkedChild::receive(int timeoutMs) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (fromChild_ >= 0) {
    size_t newline = pending_.find('\n');
    if (newline != std::string::npos) {
      std::string line = pending_.substr(0, newline);
      pending_.erase(0, newline + 1);
      return line;
    }
    auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return "";
    pollfd p{fromChild_, POLLIN, 0};
    int ready = poll(&p, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return "";
    char buffer[256];
    ssize_t n = ::read(fromChild_, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return "";
    pending_.append(buffer, static_cast<size_t>(n));
  }
  return "";
}

// Closing the pipes first lets a child blocked in receive() see the end of its input and leave,
// before waitpid() blocks on it. A child ended by a signal gives -1, as does having no child.
int ForkedChild::finish() {
  closeFd(&toChild_);
  closeFd(&fromChild_);
  if (pid_ <= 0) return -1;
  int status = 0;
  pid_t done;
  do {
    done = waitpid(pid_, &status, 0);
  } while (done < 0 && errno == EINTR);
  pid_ = -1;
  if (done < 0 || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}
