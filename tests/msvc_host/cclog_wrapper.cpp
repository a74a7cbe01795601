// libCcLogWrapper.dll: the logger. Each message goes to the test's log through the host monitor,
// which also keeps it as a note, so that a host program can tell what the plug-in reported (a
// root scanned or answered from the cache).
#include "cclog_wrapper.h"

#include "host_monitor.h"
#include "text_format.h"

namespace {

// Turns the plug-in's trace calls into notes of the host monitor. The trace members differ only in
// the level text and member name they hand to write, which reports the call to the monitor,
// formats the message and notes it with its source position. One logger object without state
// serves every caller, so getCcLogFs answers the same address each time.
CcLogWrapper logger;  // no members: nothing to construct at load time

// Moves name behind each separator of either kind, so "a\b/c.cpp" gives "c.cpp" and a path without
// separators comes back whole. The answer points into path: nothing to free, and valid only as
// long as path is.
const char* baseName(const char* path) {
  if (path == nullptr) return "?";
  const char* name = path;
  for (const char* c = path; *c != 0; ++c) {
    if (*c == '/' || *c == '\\') name = c + 1;
  }
  return name;
}

void write(const char* level, const char* member, int line, const char* file, const char* function,
           const char* format, va_list arguments) {
  monitorHostCall(member);
  // The finished text is an array this function must delete. It reaches monitorNote as a %s
  // argument, so a percent sign in the message is not read as a format again.
  char* text = formatNewText(format != nullptr ? format : "(no format)", arguments);
  monitorNote("%-8s %s:%d %s: %s", level, baseName(file), line, function != nullptr ? function : "?", text);
  delete[] text;
}

}  // namespace

CcLogWrapper* getCcLogFs() {
  monitorHostCall("getCcLogFs");
  return &logger;
}

void CcLogWrapper::traceMAX(int line, const char* sourceFile, const char* functionName, const char* format,
                            ...) {
  va_list arguments;
  va_start(arguments, format);
  write("MAX", "CcLogWrapper::traceMAX", line, sourceFile, functionName, format, arguments);
  va_end(arguments);
}

void CcLogWrapper::traceMID(int line, const char* sourceFile, const char* functionName, const char* format,
                            ...) {
  va_list arguments;
  va_start(arguments, format);
  write("MID", "CcLogWrapper::traceMID", line, sourceFile, functionName, format, arguments);
  va_end(arguments);
}

void CcLogWrapper::traceMIN(int line, const char* sourceFile, const char* functionName, const char* format,
                            ...) {
  va_list arguments;
  va_start(arguments, format);
  write("MIN", "CcLogWrapper::traceMIN", line, sourceFile, functionName, format, arguments);
  va_end(arguments);
}

void CcLogWrapper::traceMidEntry(int line, const char* sourceFile, const char* functionName,
                                 const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  write("MidEntry", "CcLogWrapper::traceMidEntry", line, sourceFile, functionName, format, arguments);
  va_end(arguments);
}

void CcLogWrapper::traceMidExit(int line, const char* sourceFile, const char* functionName,
                                const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  write("MidExit", "CcLogWrapper::traceMidExit", line, sourceFile, functionName, format, arguments);
  va_end(arguments);
}

// Both ends count: 0 and 4 answer true, -1 and 5 answer false.
bool CcLogWrapper::istraceActive(int level) {
  monitorHostCall("CcLogWrapper::istraceActive");
  return level >= 0 && level <= 4;
}
