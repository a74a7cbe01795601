// Control of the stand-in host's logger (the CcLogWrapper behind getCcLogFs): which levels
// are written, where to, and an in-memory capture for tests.
//
// Each message is written as one line: "<LEVEL> <file>(<line>) <function>: <text>", where LEVEL
// is MIN, ENTRY, EXIT, MID or MAX, file is the source file's base name and text is the formatted
// message without its trailing line break. The default is level CC_LOG_OFF (nothing written) to
// the standard error stream. All functions are thread-safe.
#pragma once

#include <cstdio>
#include <string>

#include "host/cclog.h"
#include "host/standin/cclog/cclog_arguments.h"
#include "host/standin/cclog/hostlog_api.h"

// Messages of a level above this one (CcLogLevel) are dropped, and istraceActive answers false
// for them. Values below CC_LOG_OFF count as CC_LOG_OFF, above CC_LOG_MAX as CC_LOG_MAX.
FS_HOSTLOG_API void hostLogSetLevel(int level);
FS_HOSTLOG_API int hostLogLevel();

// Writes messages to stream (not owned; flushed after each message). Null: no output.
// Closes a file opened by hostLogToFile.
FS_HOSTLOG_API void hostLogToStream(FILE* stream);

// Appends messages to the file at path (narrow text as the C library's fopen takes it).
// False when it cannot be opened; the previous output then stays in force.
FS_HOSTLOG_API bool hostLogToFile(const char* path);

// Starts keeping the text of every message that passes the level (in addition to the output),
// discarding what an earlier capture kept.
FS_HOSTLOG_API void hostLogCaptureBegin();

// The texts captured since hostLogCaptureBegin, one per line (each text without its own
// trailing line break, followed by '\n'); stops the capture. "" when no capture was running.
FS_HOSTLOG_API std::string hostLogCaptureEnd();

// One message as a listener hears it: what the call passed, its arguments read as values by the
// format's own directives (cclog_arguments.h), and the text the logger writes for it.
struct HostLogMessage {
  int level;                        // CcLogLevel
  const char* function;             // the function named by the caller ("?" when none)
  const char* format;               // the caller's format (may be null)
  const CcLogArguments& arguments;  // one value per directive of format
  const std::string& text;          // the formatted text without its trailing line break
};

// Sees the logger's messages as they are written, for a host that reacts to what the plug-in
// reports (progress, summaries, refusals, diagnostics). A host recognises a message by its format,
// compared as text with the format it knows (the plug-in holds a copy of its own), and reads what
// it needs from the arguments, never back out of the text. Called on the thread that writes the
// message, outside the logger's lock; a listener that logs itself is heard again.
class HostLogListener {
 public:
  virtual ~HostLogListener() {}
  // Asked before anything is read or formatted: whether to hand the message on (format may be
  // null).
  virtual bool wants(int level, const char* format) = 0;
  // A wanted message; what it refers to is valid during the call only.
  virtual void message(const HostLogMessage& message) = 0;
};

// Makes listener hear every message of level and below, whatever level the output is set to
// (null, or level CC_LOG_OFF, stops it). One listener at a time; it must stay alive until it is
// replaced or removed, and no message may be in progress on another thread while that happens.
FS_HOSTLOG_API void hostLogSetListener(HostLogListener* listener, int level);

// For a test's scope: level CC_LOG_MAX, no output, capture running. The destructor ends the
// capture and restores the level and output that were in force before.
class FS_HOSTLOG_API HostLogCapture {
 public:
  HostLogCapture();
  ~HostLogCapture();
  HostLogCapture(const HostLogCapture&) = delete;
  HostLogCapture& operator=(const HostLogCapture&) = delete;

  // The texts captured so far (the capture keeps running).
  std::string text() const;

 private:
  int savedLevel_;
  FILE* savedStream_;
  bool savedOwned_;
};
