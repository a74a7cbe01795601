// WOW64 detection, once per process, and the per-thread switch of file-system redirection.
#include "fscommon/paths/wow64_helper.h"

#include "host/cclog.h"
#include "platform/platform.h"

namespace {

// The process-wide state: initialised by the first caller under the thread-safe initialisation
// of a function-local static, read only afterwards.
uint32_t sharedProcessState() {
  static const uint32_t state = Wow64Helper::detectProcessState(getCcLogFs());
  return state;
}

}  // namespace

Wow64Helper::Wow64Helper() : log_(getCcLogFs()) {
  sharedProcessState();
}

uint32_t Wow64Helper::processState() {
  return sharedProcessState();
}

uint32_t Wow64Helper::detectProcessState(CcLogWrapper* log) {
  static const char kFunction[] = "__isWow64Process";
  bool wow64 = false;
  // The platform answers false when the system has no IsWow64Process to ask.
  if (!currentPlatform().isWow64Process(&wow64)) {
    log->traceMAX(__LINE__, __FILE__, kFunction,
                  "::isWow64Process - IsWow64Process() not found (win 2K or previous versions)\n");
    return WOW64_UNSUPPORTED;
  }
  log->traceMAX(__LINE__, __FILE__, kFunction, "::isWow64Process - IsWow64Process() found! calling...\n");
  log->traceMAX(__LINE__, __FILE__, kFunction, "::isWow64Process - process %s [1]\n",
                wow64 ? "is wow64" : "is not wow64");
  return wow64 ? WOW64_PROCESS : NOT_WOW64_PROCESS;
}

bool Wow64Helper::disableForState(uint32_t state, CcLogWrapper* log) {
  static const char kFunction[] = "disableWow64FsRedirection";
  if (state != WOW64_PROCESS) return false;
  log->traceMAX(__LINE__, __FILE__, kFunction,
                "::wow64DisableWow64FsRedirection - Wow64DisableWow64FsRedirection() found! calling...\n");
  if (currentPlatform().disableWow64Redirection()) {
    log->traceMAX(__LINE__, __FILE__, kFunction,
                  "::wow64DisableWow64FsRedirection - fnWow64DisableWow64FsRedirection() success!\n");
    return true;
  }
  // The platform does not pass the system's error code on; 0 stands for "not known".
  log->traceMAX(
      __LINE__, __FILE__, kFunction,
      "::wow64DisableWow64FsRedirection - fnWow64DisableWow64FsRedirection() returns with error [%d]\n", 0);
  return false;
}

bool Wow64Helper::disableWow64FsRedirection() {
  return disableForState(sharedProcessState(), log_);
}
