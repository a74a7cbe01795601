// The test host's report of a crash.
#include "crash_report.h"

#include "host_monitor.h"
#include "win32_declarations.h"

namespace {

// Reports an unhandled exception through the monitor, naming the host call under way, and ends the
// process with a chosen status. installCrashReport stores the status, clean-up and context before
// it registers the filter, so reportCrash finds them set. Both ways through reportCrash finish in
// endProcess, which runs the clean-up, if there is one, before ExitProcess; the filter never
// returns to the system.
unsigned crashStatus = 1;
void (*crashCleanUp)(void* context) = nullptr;
void* crashContext = nullptr;

[[noreturn]] void endProcess() {
  if (crashCleanUp != nullptr) crashCleanUp(crashContext);
  ExitProcess(crashStatus);
}

long __stdcall reportCrash(EXCEPTION_POINTERS* pointers) {
  const EXCEPTION_RECORD* record = pointers->ExceptionRecord;
  if (record->ExceptionCode == EXCEPTION_WINE_STUB && record->NumberParameters >= 2) {
    const char* dll = reinterpret_cast<const char*>(record->ExceptionInformation[0]);
    uintptr_t function = record->ExceptionInformation[1];
    // The second parameter is the address of a name or a bare ordinal. A value that fits in 16
    // bits, such as 0x12, is printed as ordinal 18; reading it as text would fault again.
    if (function >> 16 != 0) {
      monitorFail("the process called %s!%s, which that DLL does not export (during %s)", dll,
                  reinterpret_cast<const char*>(function), monitorCurrentCall());
    } else {
      monitorFail("the process called ordinal %u of %s, which that DLL does not export (during %s)",
                  unsigned(function), dll, monitorCurrentCall());
    }
    endProcess();
  }
  HMODULE module = nullptr;
  wchar_t name[MAX_PATH] = L"(no module)";
  if (GetModuleHandleExW(
          GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
          static_cast<const wchar_t*>(record->ExceptionAddress), &module)) {
    GetModuleFileNameW(module, name, MAX_PATH);
  }
  // An offset into the module can be compared between runs that load it elsewhere. If the address
  // lies in no module, module stays null and the offset is the full address.
  uintptr_t offset = uintptr_t(record->ExceptionAddress) - uintptr_t(module);
  monitorFail("the process crashed during %s: exception 0x%08lX at %p (%S+0x%llx)", monitorCurrentCall(),
              record->ExceptionCode, record->ExceptionAddress, name, (unsigned long long)offset);
  // For an access violation the parameters give the kind of access and the address touched, which
  // is not the ExceptionAddress of the instruction printed above.
  if (record->ExceptionCode == 0xC0000005 && record->NumberParameters >= 2) {
    monitorSay("  (%s of address %p)", record->ExceptionInformation[0] == 0 ? "read" : "write",
               reinterpret_cast<void*>(record->ExceptionInformation[1]));
  }
  endProcess();
}

}  // namespace

void installCrashReport(unsigned exitStatus, void (*cleanUp)(void* context), void* context) {
  crashStatus = exitStatus;
  crashCleanUp = cleanUp;
  crashContext = context;
  SetUnhandledExceptionFilter(&reportCrash);
}
