// Messages kept on a worker's thread and written on the host's thread.
#include "cache/deferred_log.h"

#include <cstring>

// Keeps the three text pointers, not copies, so the texts must live until writeDeferred has run.
// The callers' variable arguments are not passed here and are lost.
void DeferredLog::keep(DeferredMessage::Call call, int line, const char* sourceFile, const char* functionName,
                       const char* format) {
  if (!target_) return;
  DeferredMessage message;
  // The counter is read now, because the work moves it on after this message. Without a counter
  // the position is 0.
  message.position = position_ ? *position_ : 0;
  message.call = call;
  message.line = line;
  message.sourceFile = sourceFile;
  message.functionName = functionName;
  message.format = format;
  // Any percent sign counts as a conversion, even an escaped one: "100%%" is kept with formatOnly
  // false and later written with both signs.
  message.formatOnly = format == nullptr || std::strchr(format, '%') == nullptr;
  target_->push_back(message);
}

void DeferredLog::traceMAX(int line, const char* sourceFile, const char* functionName, const char* format,
                           ...) {
  keep(DeferredMessage::MAX, line, sourceFile, functionName, format);
}

void DeferredLog::traceMID(int line, const char* sourceFile, const char* functionName, const char* format,
                           ...) {
  keep(DeferredMessage::MID, line, sourceFile, functionName, format);
}

void DeferredLog::traceMIN(int line, const char* sourceFile, const char* functionName, const char* format,
                           ...) {
  keep(DeferredMessage::MIN, line, sourceFile, functionName, format);
}

void DeferredLog::traceMidEntry(int line, const char* sourceFile, const char* functionName,
                                const char* format, ...) {
  keep(DeferredMessage::MID_ENTRY, line, sourceFile, functionName, format);
}

void DeferredLog::traceMidExit(int line, const char* sourceFile, const char* functionName, const char* format,
                               ...) {
  keep(DeferredMessage::MID_EXIT, line, sourceFile, functionName, format);
}

// Asks the host's logger and not target_, so the answer is the same when no target is set and
// messages are dropped.
bool DeferredLog::istraceActive(int level) {
  return getCcLogFs()->istraceActive(level);
}

void writeDeferred(CcLogWrapper* logger, const DeferredMessage& message) {
  // A null format was kept as formatOnly, so it must become an empty text before it serves as the
  // format.
  const char* format = message.format ? message.format : "";
  // "read %d rows" goes out through "%s" as those very words; used as the format itself, it would
  // make the logger read a number that was not passed. For a plain message the extra argument is
  // simply not used.
  const char* text = message.formatOnly ? format : "%s";
  switch (message.call) {
    case DeferredMessage::MIN:
      logger->traceMIN(message.line, message.sourceFile, message.functionName, text, format);
      break;
    case DeferredMessage::MID:
      logger->traceMID(message.line, message.sourceFile, message.functionName, text, format);
      break;
    case DeferredMessage::MID_ENTRY:
      logger->traceMidEntry(message.line, message.sourceFile, message.functionName, text, format);
      break;
    case DeferredMessage::MID_EXIT:
      logger->traceMidExit(message.line, message.sourceFile, message.functionName, text, format);
      break;
    case DeferredMessage::MAX:
      logger->traceMAX(message.line, message.sourceFile, message.functionName, text, format);
      break;
  }
}
