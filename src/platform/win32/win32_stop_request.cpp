// Stop requests on Windows: the console's Ctrl-C and Ctrl-Break, noted in the process's
// environment, where every module of the process reads the same value. The value is the
// process's own id, so that a child that inherits the environment (or a program started with
// the variable set) takes no request that is not its own.
#include <windows.h>

#include <cwchar>

#include "platform/stop_request.h"

namespace {

const wchar_t* const STOP_VARIABLE = L"FSCACHE_STOP_REQUEST";
volatile LONG requests = 0;

void ownIdText(wchar_t (&text)[16]) {
  std::swprintf(text, 16, L"%lu", static_cast<unsigned long>(GetCurrentProcessId()));
}

// Runs on a thread the system starts for the event: the first request is noted and held, a
// later one goes on to the default handler, which ends the process.
BOOL WINAPI onControl(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
  if (InterlockedIncrement(&requests) > 1) return FALSE;
  wchar_t id[16];
  ownIdText(id);
  SetEnvironmentVariableW(STOP_VARIABLE, id);
  return TRUE;
}

}  // namespace

bool holdStopRequests() {
  SetEnvironmentVariableW(STOP_VARIABLE, nullptr);
  return SetConsoleCtrlHandler(onControl, TRUE) != 0;
}

bool stopRequested() {
  wchar_t value[16], id[16];
  DWORD length = GetEnvironmentVariableW(STOP_VARIABLE, value, 16);
  if (length == 0 || length >= 16) return false;
  ownIdText(id);
  return std::wcscmp(value, id) == 0;
}

bool takeStopRequest() {
  if (!stopRequested()) return false;
  SetEnvironmentVariableW(STOP_VARIABLE, nullptr);
  return true;
}
