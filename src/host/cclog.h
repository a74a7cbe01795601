// The host's file-scanner logger as the plug-in sees it: five trace levels, each message
// carrying the source line, file and function, and a printf-style format in which %S and %ls
// take UTF-16 (char16_t) text on every build.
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

class CcLogWrapper {
 public:
  virtual ~CcLogWrapper() {}
  virtual void traceMAX(int line, const char* sourceFile, const char* functionName, const char* format,
                        ...) = 0;
  virtual void traceMID(int line, const char* sourceFile, const char* functionName, const char* format,
                        ...) = 0;
  virtual void traceMIN(int line, const char* sourceFile, const char* functionName, const char* format,
                        ...) = 0;
  virtual void traceMidEntry(int line, const char* sourceFile, const char* functionName, const char* format,
                             ...) = 0;
  virtual void traceMidExit(int line, const char* sourceFile, const char* functionName, const char* format,
                            ...) = 0;
  // True when messages of the given level (CcLogLevel) are written.
  virtual bool istraceActive(int level) = 0;
};

// The process's file-scanner logger; never null.
FS_HOST_API CcLogWrapper* getCcLogFs();
