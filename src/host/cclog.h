// The host's file-scanner logger, as the host's library libCcLogWrapper declares it: five trace
// levels, each message carrying the source line, file and function, and a printf-style format in
// which %S and %ls take UTF-16 text (char16_t here, the host's 16-bit wchar_t). The members are
// plain, non-virtual ones that the plug-in imports by name; the object is the host's, never made
// or copied by the plug-in.
#pragma once

#include "host/host_api.h"

// Trace levels as istraceActive numbers them (higher = more detail).
enum CcLogLevel {
  CC_LOG_OFF = 0,
  CC_LOG_MIN = 1,        // traceMIN: operator messages of the query driver
  CC_LOG_MID_ENTRY = 2,  // traceMidEntry / traceMidExit: entry and exit of operations
  CC_LOG_MID = 3,        // traceMID: scanned directories, per-root validity
  CC_LOG_MAX = 4         // traceMAX: detail
};

class FS_HOST_API CcLogWrapper {
 public:
  void traceMAX(int line, const char* sourceFile, const char* functionName, const char* format, ...);
  void traceMID(int line, const char* sourceFile, const char* functionName, const char* format, ...);
  void traceMIN(int line, const char* sourceFile, const char* functionName, const char* format, ...);
  void traceMidEntry(int line, const char* sourceFile, const char* functionName, const char* format, ...);
  void traceMidExit(int line, const char* sourceFile, const char* functionName, const char* format, ...);
  // True when messages of the given level (CcLogLevel) are written.
  bool istraceActive(int level);

 private:
  CcLogWrapper() = delete;
  CcLogWrapper(const CcLogWrapper&) = delete;
  CcLogWrapper& operator=(const CcLogWrapper&) = delete;
};

// The process's file-scanner logger; never null.
FS_HOST_API CcLogWrapper* getCcLogFs();
