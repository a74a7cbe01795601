// host_monitor.dll: which thread calls the plug-in, which threads start meanwhile, and the
// library's entry point (which Windows calls for every thread that starts in the process).
#include "host_monitor.h"
#include "win32_declarations.h"

namespace {

constexpr int MAX_DEPTH = 8;

DWORD hostThread = 0;  // the thread that last called the plug-in
int depth = 0;         // calls into the plug-in under way (only ever changed on the host thread)
const char* calls[MAX_DEPTH] = {};
uint32_t threadsStarted = 0;

}  // namespace

extern "C" BOOL __stdcall monitorEntry(HMODULE, DWORD reason, void*) {
  if (reason == DLL_PROCESS_ATTACH) {
    __atomic_store_n(&hostThread, GetCurrentThreadId(), __ATOMIC_RELEASE);
  } else if (reason == DLL_THREAD_ATTACH && monitorInPlugin()) {
    __atomic_add_fetch(&threadsStarted, 1, __ATOMIC_ACQ_REL);
    monitorFail(
        "a thread (id %lu) started during %s: the host gave no \"threads\" key, so the plug-in may start "
        "none",
        GetCurrentThreadId(), monitorCurrentCall());
  }
  return 1;
}

void monitorEnterPlugin(const char* call) {
  __atomic_store_n(&hostThread, GetCurrentThreadId(), __ATOMIC_RELEASE);
  int level = __atomic_load_n(&depth, __ATOMIC_ACQUIRE);
  if (level < MAX_DEPTH) calls[level] = call;
  __atomic_store_n(&depth, level + 1, __ATOMIC_RELEASE);
}

void monitorLeavePlugin() {
  int level = __atomic_load_n(&depth, __ATOMIC_ACQUIRE);
  if (level > 0) __atomic_store_n(&depth, level - 1, __ATOMIC_RELEASE);
}

bool monitorInPlugin() {
  return __atomic_load_n(&depth, __ATOMIC_ACQUIRE) > 0;
}

const char* monitorCurrentCall() {
  int level = __atomic_load_n(&depth, __ATOMIC_ACQUIRE);
  if (level == 0) return "no call into the plug-in";
  return calls[level <= MAX_DEPTH ? level - 1 : MAX_DEPTH - 1];
}

void monitorHostCall(const char* what) {
  DWORD expected = __atomic_load_n(&hostThread, __ATOMIC_ACQUIRE);
  DWORD current = GetCurrentThreadId();
  if (current == expected) return;
  monitorFail("%s was called on thread %lu, not on thread %lu that called the plug-in (during %s)", what,
              current, expected, monitorCurrentCall());
}

void monitorForbiddenSlot(const char* object, int slot, const char* name) {
  monitorFail("the plug-in called slot %d (%s) of the %s during %s; it may not call that slot", slot, name,
              object, monitorCurrentCall());
}

uint32_t monitorThreadsStarted() {
  return __atomic_load_n(&threadsStarted, __ATOMIC_ACQUIRE);
}
