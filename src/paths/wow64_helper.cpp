// WOW64 detection, once per process, and the per-thread switch of file-system redirection.
#include "paths/wow64_helper.h"

#include "host/failure_messages.h"
#include "host/trace.h"
#include "platform/platform.h"

namespace {

// The process-wide state: initialised by the first caller under the thread-safe initialisation
// of a function-local static, read only afterwards.
const Wow64Helper::Detection& sharedDetection() {
  // Initialising this static is the only place that runs detect for the shared state, so its
  // messages are logged once, to the logger the first caller's getCcLogFs() returns. Later callers
  // get the stored result, even if it is WOW64_UNDETERMINED; a failed query is not retried.
  static const Wow64Helper::Detection detection = Wow64Helper::detect(getCcLogFs());
  return detection;
}

}  // namespace

Wow64Helper::Wow64Helper() : log_(getCcLogFs()) {
  // The result is dropped: the call is made only to run the detection if it has not run yet.
  sharedDetection();
}

uint32_t Wow64Helper::processState() {
  return sharedDetection().state;
}

Wow64Helper::Detection Wow64Helper::detect(CcLogWrapper* log) {
  static const char FUNCTION_NAME[] = "__isWow64Process";
  Platform& platform = currentPlatform();
  FsWow64Functions functions = platform.wow64Functions();
  Detection detection;
  // Set before the early returns, so it is filled in whatever the state turns out to be. It
  // therefore says nothing by itself about whether the process is a WOW64 one.
  detection.switchAvailable = functions.disableRedirection;
  if (!functions.isWow64Process) {
    FS_TRACE(log, MAX, FUNCTION_NAME,
             "::isWow64Process - IsWow64Process() not found (win 2K or previous versions)\n");
    detection.state = WOW64_UNSUPPORTED;
    return detection;
  }
  FS_TRACE(log, MAX, FUNCTION_NAME, "::isWow64Process - IsWow64Process() found! calling...\n");
  bool wow64 = false;
  uint32_t error = 0;
  if (!platform.isWow64Process(&wow64, &error)) {
    FS_TRACE(log, MAX, FUNCTION_NAME, FS_MSG_WOW64_QUERY_FAILED, static_cast<int>(error));
    detection.state = WOW64_UNDETERMINED;
    return detection;
  }
  FS_TRACE(log, MAX, FUNCTION_NAME, "::isWow64Process - process %s [1]\n",
           wow64 ? "is wow64" : "is not wow64");
  detection.state = wow64 ? WOW64_PROCESS : NOT_WOW64_PROCESS;
  return detection;
}

bool Wow64Helper::disableFor(const Detection& detection, CcLogWrapper* log) {
  static const char FUNCTION_NAME[] = "disableWow64FsRedirection";
  // WOW64_PROCESS is 0, so the state must be compared and not tested as a boolean: 1, 2 and 3 all
  // leave here, before a missing switch could be logged.
  if (detection.state != WOW64_PROCESS) return false;
  if (!detection.switchAvailable) {
    FS_TRACE(log, MAX, FUNCTION_NAME,
             "::wow64DisableWow64FsRedirection - Wow64DisableWow64FsRedirection() not found!\n");
    return false;
  }
  FS_TRACE(log, MAX, FUNCTION_NAME,
           "::wow64DisableWow64FsRedirection - Wow64DisableWow64FsRedirection() found! calling...\n");
  uint32_t error = 0;
  // Unlike the detection, this outcome is not remembered: the switch acts on the calling thread,
  // so each thread that needs it has to make its own call.
  if (currentPlatform().disableWow64Redirection(&error)) {
    FS_TRACE(log, MAX, FUNCTION_NAME,
             "::wow64DisableWow64FsRedirection - fnWow64DisableWow64FsRedirection() success!\n");
    return true;
  }
  FS_TRACE(log, MAX, FUNCTION_NAME, FS_MSG_WOW64_REDIRECTION_FAILED, static_cast<int>(error));
  return false;
}

bool Wow64Helper::disableWow64FsRedirection() {
  return disableFor(sharedDetection(), log_);
}

Wow64Helper::Detection Wow64Helper::detection() {
  // Returned by value, so the copy can be handed to another thread, which then passes it to
  // disableQuietly without starting a detection that logs.
  return sharedDetection();
}

bool Wow64Helper::disableQuietly(const Detection& detection) {
  // The same two conditions as in disableFor, here folded into one silent false; the error code of
  // a failed switch is dropped too.
  if (detection.state != WOW64_PROCESS || !detection.switchAvailable) return false;
  uint32_t error = 0;
  return currentPlatform().disableWow64Redirection(&error);
}
