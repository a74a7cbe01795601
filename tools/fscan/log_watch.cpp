// Reading the provider's log messages for progress, the summary and diagnostics.
#include "log_watch.h"

#include <cstdio>
#include <cstring>

#include "cache/walk_report_messages.h"
#include "host/cclog.h"
#include "host/standin/host_utf.h"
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

bool matchMessage(const char* format, const std::string& text, std::vector<uint64_t>* numbers,
                  std::vector<std::string>* texts) {
  numbers->clear();
  texts->clear();
  size_t at = 0;
  for (const char* f = format; *f != 0;) {
    if (f[0] != '%' || f[1] == '%') {
      size_t width = f[0] == '%' ? 2 : 1;
      if (at >= text.size() || text[at] != f[0]) return false;
      ++at;
      f += width;
      continue;
    }
    char conversion = f[1];
    f += 2;
    if (conversion == 'u' || conversion == 'd') {
      size_t start = at;
      uint64_t value = 0;
      while (at < text.size() && text[at] >= '0' && text[at] <= '9' && at - start < 19)
        value = value * 10 + uint64_t(text[at++] - '0');
      if (at == start) return false;
      numbers->push_back(value);
      continue;
    }
    if (conversion != 's' && conversion != 'S') return false;
    // The literal after the conversion: up to the next conversion, or to the end of the format.
    const char* next = std::strchr(f, '%');
    std::string literal = next ? std::string(f, next) : std::string(f);
    size_t end;
    if (next == nullptr) {
      // The format ends with this literal: the text must end with it, and all before is taken.
      if (text.size() < at + literal.size() ||
          text.compare(text.size() - literal.size(), literal.size(), literal))
        return false;
      end = text.size() - literal.size();
    } else {
      end = literal.empty() ? std::string::npos : text.find(literal, at);
      if (end == std::string::npos) return false;
    }
    texts->push_back(text.substr(at, end - at));
    at = end;
  }
  return at == text.size();
}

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

// Reads the walk report messages: the counts, and the first paths in the order given.
bool LogWatch::noteWalkReport(const std::string& text) {
  std::vector<uint64_t> numbers;
  std::vector<std::string> texts;
  if (matchMessage(kUnlistedDirectoriesMessage, text, &numbers, &texts)) {
    facts_.unlistedDirectories = numbers[0];
  } else if (matchMessage(kUnlistedDirectoryMessage, text, &numbers, &texts)) {
    facts_.unlistedPaths.push_back(hostUtf8ToUtf16(texts[2].c_str()));
  } else if (matchMessage(kLongPathsMessage, text, &numbers, &texts)) {
    facts_.longPaths = numbers[0];
  } else if (matchMessage(kLongPathMessage, text, &numbers, &texts)) {
    facts_.longPathSamples.push_back(hostUtf8ToUtf16(texts[2].c_str()));
  } else {
    return false;
  }
  return true;
}

void LogWatch::noteOperatorMessage(const std::string& text) {
  if (noteWalkReport(text)) {
    return;
  } else if (contains(text, "retrieving data from cache")) {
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
