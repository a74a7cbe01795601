// Reading the provider's log messages for progress, the summary and diagnostics.
#include "log_watch.h"

#include <cstdio>
#include <cstring>

#include "host/cclog.h"
#include "platform/folder_check.h"

namespace {

bool startsWith(const char* text, const char* prefix) {
  return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

bool contains(const std::string& text, const char* part) {
  return text.find(part) != std::string::npos;
}

// The format of the scan's per-directory message.
bool isDirectoryEntry(const char* format) {
  return std::strstr(format, " - scanning %S dir") != nullptr;
}

bool isLockMessage(const char* format) {
  return startsWith(format, "FS_RemoteCacheProvider::create - cache lock");
}

// The mutex's traces, among them the refusal of a lock that other users could reach.
bool isMutexMessage(const char* format) {
  return startsWith(format, "Win32Mutex::wait");
}

}  // namespace

bool isCriteriaDiagnostic(const char* format) {
  return format != nullptr && (startsWith(format, "SyntaxAnalyzer::") || startsWith(format, "SyntaxTree::"));
}

LogWatch::LogWatch(std::function<void()> onDirectory) : onDirectory_(std::move(onDirectory)) {
  hostLogSetListener(this, CC_LOG_MAX);
}

LogWatch::~LogWatch() {
  hostLogSetListener(nullptr, CC_LOG_OFF);
}

bool LogWatch::wants(int level, const char* format) {
  if (format == nullptr) return false;
  if (level == CC_LOG_MIN) return true;
  return isCriteriaDiagnostic(format) || isDirectoryEntry(format) || isLockMessage(format) ||
         isMutexMessage(format);
}

void LogWatch::message(int level, const char* function, const std::string& text) {
  if (noteRefusal(text)) return;
  if (startsWith(text.c_str(), "SyntaxAnalyzer::") || startsWith(text.c_str(), "SyntaxTree::")) {
    noteCriteriaError(text);
  } else if (level != CC_LOG_MIN && contains(text, " - scanning ") && contains(text, " dir")) {
    ++facts_.directoriesEntered;
    if (onDirectory_) onDirectory_();
  } else if (contains(text, "FS_RemoteCacheProvider::create - cache lock timed out")) {
    facts_.lockTimedOut = true;
  } else if (level == CC_LOG_MIN) {
    noteOperatorMessage(text);
  }
}

bool LogWatch::noteRefusal(const std::string& text) {
  size_t at = text.find(FS_CACHE_FOLDER_REFUSAL);
  if (at == std::string::npos) at = text.find(FS_LOCK_REFUSAL);
  if (at == std::string::npos) return false;
  if (facts_.refusal.empty()) {
    std::string line = text.substr(at);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    facts_.refusal = line;
  }
  return true;
}

void LogWatch::noteCriteriaError(const std::string& text) {
  if (facts_.criteriaErrors.size() >= kMaxErrors) return;
  for (const std::string& seen : facts_.criteriaErrors)
    if (seen == text) return;
  facts_.criteriaErrors.push_back(text);
}

void LogWatch::noteOperatorMessage(const std::string& text) {
  if (contains(text, "retrieving data from cache")) {
    ++facts_.rootsFromCache;
  } else if (startsWith(text.c_str(), "IMPORTANT: File system access on")) {
    ++facts_.rootsScanned;
  } else if (startsWith(text.c_str(), "IMPORTANT: (TIMEOUT) File system access")) {
    ++facts_.rootsTimedOut;
  } else if (startsWith(text.c_str(), "IMPORTANT: (ACCESS FAILED) File system access")) {
    ++facts_.rootsFailed;
  } else if (startsWith(text.c_str(), "IMPORTANT: BUILDING CACHE SUMMARY - ")) {
    unsigned long long files = 0, dirs = 0;
    if (std::sscanf(text.c_str(), "IMPORTANT: BUILDING CACHE SUMMARY - %llu files and %llu directories",
                    &files, &dirs) == 2) {
      facts_.haveBuildSummary = true;
      facts_.filesScanned = files;
      facts_.directoriesScanned = dirs;
    }
  }
}
