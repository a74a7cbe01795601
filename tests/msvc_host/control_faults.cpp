// control_provider.dll: which fault to make.
#include "control_provider.h"
#include "ucrt_declarations.h"
#include "win32_declarations.h"

namespace {

// Maps the text of an environment variable to the fault to make, through a table with one row for
// each fault except NONE. An unset or empty variable gives NONE; a text that matches no row ends
// the process with status 93, so a misspelt name cannot pass for a run without a fault.
struct FaultName {
  const wchar_t* name;
  ControlFault fault;
};

const FaultName FAULT_NAMES[] = {
    {L"forbidden-query-slot", ControlFault::FORBIDDEN_QUERY_SLOT},
    {L"host-call-off-thread", ControlFault::HOST_CALL_OFF_THREAD},
    {L"thread-started", ControlFault::THREAD_STARTED},
    {L"zytm-freed-twice", ControlFault::ZYTM_FREED_TWICE},
    {L"zytm-unknown-block", ControlFault::ZYTM_UNKNOWN_BLOCK},
    {L"zytm-left-over", ControlFault::ZYTM_LEFT_OVER},
    {L"string-room-damaged", ControlFault::STRING_ROOM_DAMAGED},
    {L"string-not-destroyed", ControlFault::STRING_NOT_DESTROYED},
    {L"value-not-freed", ControlFault::VALUE_NOT_FREED},
    {L"value-freed-twice", ControlFault::VALUE_FREED_TWICE},
    {L"value-freed-inside", ControlFault::VALUE_FREED_INSIDE},
    {L"missing-file", ControlFault::MISSING_FILE},
    {L"no-remote-flag", ControlFault::NO_REMOTE_FLAG},
    {L"crash", ControlFault::CRASH},
};

}  // namespace

ControlFault controlFault() {
  wchar_t name[64];
  DWORD length = GetEnvironmentVariableW(L"MSVC_HOST_CONTROL_FAULT", name, DWORD(countOf(name)));
  if (length == 0) return ControlFault::NONE;
  for (const FaultName& known : FAULT_NAMES) {
    // For a value that does not fit, length is the room needed, at least 64, and name holds no
    // usable text; the length test comes first so that it is not compared. The final 0 makes the
    // match case-sensitive.
    if (length < countOf(name) && CompareStringOrdinal(name, -1, known.name, -1, 0) == CSTR_EQUAL)
      return known.fault;
  }
  const char message[] = "control_provider: unknown MSVC_HOST_CONTROL_FAULT\n";
  DWORD written = 0;
  WriteFile(GetStdHandle(STD_ERROR_HANDLE), message, DWORD(sizeof message - 1), &written, nullptr);
  ExitProcess(93);
}
