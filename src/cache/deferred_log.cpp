// Diagnostics kept on a worker's thread and written on the host's thread.
#include "cache/deferred_log.h"

#include <utility>

#include "host/cclog.h"

// Keeps a diagnostic as data until writeDeferred replays it to a logger. The position and the
// argument are copied at once, while the file, function and format stay pointers that must outlive
// the message.
void DeferredLog::traceMAX(int line, const char* sourceFile, const char* functionName, const char* format,
                           const char* argument) {
  if (!target_) return;
  DeferredMessage message;
  message.position = position_ ? *position_ : 0;
  message.line = line;
  message.sourceFile = sourceFile;
  message.functionName = functionName;
  message.format = format;
  // A std::string cannot hold null, so the flag tells a missing argument from an empty one and
  // picks the call in writeDeferred.
  message.hasArgument = argument != nullptr;
  if (argument != nullptr) message.argument = argument;
  target_->push_back(std::move(message));
}

void writeDeferred(CcLogWrapper* logger, const DeferredMessage& message) {
  const char* format = message.format ? message.format : "";
  if (message.hasArgument)
    logger->traceMAX(message.line, message.sourceFile, message.functionName, format,
                     message.argument.c_str());
  else
    logger->traceMAX(message.line, message.sourceFile, message.functionName, format);
}
