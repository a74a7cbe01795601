// A logger for work done away from the host's thread: it keeps each message (with where in the
// work it arose) instead of writing it, and the host's thread writes the kept messages to the
// host's logger later, in order. The host's logger and whatever listens to it are thus only ever
// called on the host's thread.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "host/cclog.h"

// One kept message.
struct DeferredMessage {
  enum Call { MAX, MID, MIN, MID_ENTRY, MID_EXIT };
  size_t position = 0;  // the work's own count (the rows handed on before it)
  Call call = MAX;      // the trace operation it was written with
  int line = 0;
  const char* sourceFile = nullptr;
  const char* functionName = nullptr;
  const char* format = nullptr;  // the caller's format, a constant of the program
  bool formatOnly = true;        // the format has no conversions, so it is the message whole
};

class DeferredLog : public CcLogWrapper {
 public:
  // Messages go to *target (not owned) with the position *position (not owned) had when written;
  // with no target they are dropped.
  void setTarget(std::vector<DeferredMessage>* target, const size_t* position) {
    target_ = target;
    position_ = position;
  }

  void traceMAX(int line, const char* sourceFile, const char* functionName, const char* format, ...) override;
  void traceMID(int line, const char* sourceFile, const char* functionName, const char* format, ...) override;
  void traceMIN(int line, const char* sourceFile, const char* functionName, const char* format, ...) override;
  void traceMidEntry(int line, const char* sourceFile, const char* functionName, const char* format,
                     ...) override;
  void traceMidExit(int line, const char* sourceFile, const char* functionName, const char* format,
                    ...) override;
  // Answers as the host's logger does (asked on the worker's thread: the host's logger is
  // thread-safe in this respect, it only reads its level).
  bool istraceActive(int level) override;

 private:
  void keep(DeferredMessage::Call call, int line, const char* sourceFile, const char* functionName,
            const char* format);

  std::vector<DeferredMessage>* target_ = nullptr;
  const size_t* position_ = nullptr;
};

// Writes message to logger at its level. A message whose format has conversions lost its
// arguments when it was kept; it is written as its format text.
void writeDeferred(CcLogWrapper* logger, const DeferredMessage& message);
