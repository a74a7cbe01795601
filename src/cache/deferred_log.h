// A log for criteria evaluated away from the host's thread: it keeps each diagnostic (with where
// in the work it arose) instead of writing it, and the host's thread writes the kept messages to
// the host's logger later, in order. The host's logger and whatever listens to it are thus only
// ever called on the host's thread.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "criteria/criteria_log.h"

class CcLogWrapper;

// One kept diagnostic (a traceMAX message).
struct DeferredMessage {
  size_t position = 0;  // the work's own count (the rows handed on before it)
  int line = 0;
  const char* sourceFile = nullptr;
  const char* functionName = nullptr;
  const char* format = nullptr;  // the caller's format, a constant of the program
  bool hasArgument = false;
  std::string argument;  // the format's one text argument, copied
};

class DeferredLog : public CriteriaLog {
 public:
  // Messages go to *target (not owned) with the position *position (not owned) had when written;
  // with no target they are dropped.
  void setTarget(std::vector<DeferredMessage>* target, const size_t* position) {
    target_ = target;
    position_ = position;
  }

  void traceMAX(int line, const char* sourceFile, const char* functionName, const char* format,
                const char* argument) override;

 private:
  std::vector<DeferredMessage>* target_ = nullptr;
  const size_t* position_ = nullptr;
};

// Writes message to logger at traceMAX, with its argument.
void writeDeferred(CcLogWrapper* logger, const DeferredMessage& message);
