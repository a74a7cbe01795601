// Stop requests natively: SIGINT and SIGTERM blocked by the host, seen while pending.
#include <pthread.h>
#include <signal.h>
#include <time.h>

#include "platform/stop_request.h"

namespace {

sigset_t stopSignals() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  return set;
}

}  // namespace

bool holdStopRequests() {
  sigset_t set = stopSignals();
  return pthread_sigmask(SIG_BLOCK, &set, nullptr) == 0;
}

bool stopRequested() {
  sigset_t pending;
  if (sigpending(&pending) != 0) return false;
  return sigismember(&pending, SIGINT) == 1 || sigismember(&pending, SIGTERM) == 1;
}

bool takeStopRequest() {
  sigset_t set = stopSignals();
  struct timespec none = {0, 0};
  return sigtimedwait(&set, nullptr, &none) > 0;
}
