// The stand-in host's file-scanner logger: the CcLogWrapper behind getCcLogFs, writing one
// line per message to a stream or file and optionally keeping the texts for tests.
#include "host/standin/cclog/host_logger.h"

#include <atomic>
#include <cstdarg>
#include <cstring>
#include <mutex>

#include "host/standin/cclog/calling_thread.h"
#include "host/standin/cclog/cclog_format.h"

namespace {

// Everything the logger holds; guarded by mutex.
struct LogState {
  std::mutex mutex;
  std::atomic<int> level{CC_LOG_OFF};  // also read without the mutex: the common case drops a message
  FILE* stream = stderr;
  bool ownsStream = false;  // opened by hostLogToFile, closed when replaced
  bool capturing = false;
  std::string captured;
  std::atomic<HostLogListener*> listener{nullptr};  // read without the mutex, as level
  std::atomic<int> listenerLevel{CC_LOG_OFF};
};

// Never destroyed, so objects destroyed at process exit may still log.
LogState& state() {
  static LogState* s = new LogState;
  return *s;
}

int clampLevel(int level) {
  return level < CC_LOG_OFF ? CC_LOG_OFF : (level > CC_LOG_MAX ? CC_LOG_MAX : level);
}

const char* baseName(const char* path) {
  if (path == nullptr) return "?";
  const char* base = path;
  for (const char* p = path; *p != 0; ++p) {
    if (*p == '/' || *p == '\\') base = p + 1;
  }
  return base;
}

// Replaces the output; closes the old one when the logger owns it. Caller holds the mutex.
void setOutputLocked(LogState& s, FILE* stream, bool owns) {
  if (s.ownsStream && s.stream != nullptr && s.stream != stream) std::fclose(s.stream);
  s.stream = stream;
  s.ownsStream = owns;
}

// Formats and writes one message at level; tag names the level in the output line.
void writeMessage(int level, const char* tag, int line, const char* file, const char* function,
                  const char* format, va_list args) {
  LogState& s = state();
  bool toOutput = level <= s.level.load(std::memory_order_relaxed);
  HostLogListener* listener =
      level <= s.listenerLevel.load(std::memory_order_relaxed) ? s.listener.load() : nullptr;
  if (listener != nullptr && !listener->wants(level, format)) listener = nullptr;
  if (!toOutput && listener == nullptr) return;
  CcLogArguments arguments(format, args);
  std::string text = ccLogText(format, arguments);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  if (listener != nullptr)
    listener->message(HostLogMessage{level, function != nullptr ? function : "?", format, arguments, text});
  if (!toOutput) return;
  std::string out = std::string(tag) + " " + baseName(file) + "(" + std::to_string(line) + ") " +
                    (function != nullptr ? function : "?") + ": " + text + "\n";
  std::lock_guard<std::mutex> lock(s.mutex);
  if (s.capturing) {
    s.captured += text;
    s.captured += '\n';
  }
  if (s.stream != nullptr) {
    std::fwrite(out.data(), 1, out.size(), s.stream);
    std::fflush(s.stream);
  }
}

// The one logger object: the host's CcLogWrapper has no data of its own that the plug-in sees,
// so getCcLogFs answers the address of this and the members write through the shared state.
char theLogger;

}  // namespace

CcLogWrapper* getCcLogFs() {
  hostCallingThreadEntered("getCcLogFs");
  return reinterpret_cast<CcLogWrapper*>(&theLogger);
}

#define FS_LOG_AT(level, tag)                                             \
  va_list args;                                                           \
  va_start(args, format);                                                 \
  writeMessage(level, tag, line, sourceFile, functionName, format, args); \
  va_end(args)

void CcLogWrapper::traceMAX(int line, const char* sourceFile, const char* functionName, const char* format,
                            ...) {
  FS_LOG_AT(CC_LOG_MAX, "MAX");
}

void CcLogWrapper::traceMID(int line, const char* sourceFile, const char* functionName, const char* format,
                            ...) {
  FS_LOG_AT(CC_LOG_MID, "MID");
}

void CcLogWrapper::traceMIN(int line, const char* sourceFile, const char* functionName, const char* format,
                            ...) {
  FS_LOG_AT(CC_LOG_MIN, "MIN");
}

void CcLogWrapper::traceMidEntry(int line, const char* sourceFile, const char* functionName,
                                 const char* format, ...) {
  FS_LOG_AT(CC_LOG_MID_ENTRY, "ENTRY");
}

void CcLogWrapper::traceMidExit(int line, const char* sourceFile, const char* functionName,
                                const char* format, ...) {
  FS_LOG_AT(CC_LOG_MID_ENTRY, "EXIT");
}

#undef FS_LOG_AT

bool CcLogWrapper::istraceActive(int level) {
  hostCallingThreadEntered("CcLogWrapper::istraceActive");
  return level > CC_LOG_OFF && level <= state().level.load(std::memory_order_relaxed);
}

void hostLogSetLevel(int level) {
  LogState& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.level = clampLevel(level);
}

int hostLogLevel() {
  return state().level.load();
}

void hostLogSetListener(HostLogListener* listener, int level) {
  LogState& s = state();
  s.listenerLevel = listener != nullptr ? clampLevel(level) : CC_LOG_OFF;
  s.listener = listener;
}

void hostLogToStream(FILE* stream) {
  LogState& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  setOutputLocked(s, stream, false);
}

bool hostLogToFile(const char* path) {
  if (path == nullptr) return false;
  FILE* f = std::fopen(path, "ab");
  if (f == nullptr) return false;
  LogState& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  setOutputLocked(s, f, true);
  return true;
}

void hostLogCaptureBegin() {
  LogState& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.captured.clear();
  s.capturing = true;
}

std::string hostLogCaptureEnd() {
  LogState& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  std::string out;
  out.swap(s.captured);
  s.capturing = false;
  return out;
}

HostLogCapture::HostLogCapture() {
  LogState& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  savedLevel_ = s.level;
  savedStream_ = s.stream;
  savedOwned_ = s.ownsStream;
  // The saved output is handed back in the destructor, so it is detached, not closed.
  s.stream = nullptr;
  s.ownsStream = false;
  s.level = CC_LOG_MAX;
  s.captured.clear();
  s.capturing = true;
}

HostLogCapture::~HostLogCapture() {
  LogState& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.capturing = false;
  s.captured.clear();
  s.level = savedLevel_;
  setOutputLocked(s, savedStream_, savedOwned_);
}

std::string HostLogCapture::text() const {
  LogState& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  return s.captured;
}
