// libCcLogWrapper.dll as the host declares it: the file scanner's logger. The trace members are
// plain (non-virtual) members, imported by name; each takes the source line, file and function
// and a printf format (MSVC's: %S and %ls take wide text) with its arguments.
#pragma once

#ifdef CCLOG_BUILD
#define CCLOG_API __declspec(dllexport)
#else
#define CCLOG_API __declspec(dllimport)
#endif

class CcLogWrapper {
 public:
  CCLOG_API void traceMAX(int line, const char* sourceFile, const char* functionName, const char* format,
                          ...);
  CCLOG_API void traceMID(int line, const char* sourceFile, const char* functionName, const char* format,
                          ...);
  CCLOG_API void traceMIN(int line, const char* sourceFile, const char* functionName, const char* format,
                          ...);
  CCLOG_API void traceMidEntry(int line, const char* sourceFile, const char* functionName, const char* format,
                               ...);
  CCLOG_API void traceMidExit(int line, const char* sourceFile, const char* functionName, const char* format,
                              ...);
  // Whether messages of the level (1 MIN, 2 MidEntry/MidExit, 3 MID, 4 MAX) are written.
  CCLOG_API bool istraceActive(int level);
};

// The process's file-scanner logger; never null.
CCLOG_API CcLogWrapper* getCcLogFs();
