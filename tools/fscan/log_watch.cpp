// Reading the provider's log messages for progress, the summary and diagnostics.
#include "log_watch.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "host/cclog.h"
#include "host/log_messages.h"
#include "host/standin/host_utf.h"
#include "platform/folder_check.h"

namespace {

bool startsWith(const char* text, const char* prefix) {
  return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

bool same(const char* format, const char* known) {
  return std::strcmp(format, known) == 0;
}

// Whether text was written with format (its numbers and texts are not wanted).
bool writtenWith(const char* format, const std::string& text) {
  std::vector<uint64_t> numbers;
  std::vector<std::string> texts;
  return matchMessage(format, text, &numbers, &texts);
}

}  // namespace

bool matchMessage(const char* format, const std::string& text, std::vector<uint64_t>* numbers,
                  std::vector<std::string>* texts) {
  numbers->clear();
  texts->clear();
  // The logger hands texts without their closing line breaks.
  std::string trimmed(format);
  while (!trimmed.empty() && (trimmed.back() == '\n' || trimmed.back() == '\r')) trimmed.pop_back();
  format = trimmed.c_str();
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
    // A length modifier (%ld) changes nothing in the digits written.
    while (conversion == 'l' && *f != 0) conversion = *f++;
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

bool isFailureFormat(const char* format) {
  if (format == nullptr || isCriteriaDiagnostic(format)) return false;
  std::string lower(format);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const char* word : {"fail", "can't", "cannot", "error", "corrupt", "invalid"})
    if (lower.find(word) != std::string::npos) return true;
  return false;
}

bool isCriteriaDiagnostic(const char* format) {
  return format != nullptr &&
         (startsWith(format, FS_MSG_SYNTAX_ANALYZER_PREFIX) || startsWith(format, FS_MSG_SYNTAX_TREE_PREFIX));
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
  return isCriteriaDiagnostic(format) || same(format, FS_MSG_SCANNING_DIRECTORY) ||
         same(format, FS_MSG_CACHE_LOCK_TIMED_OUT) || same(format, FS_MSG_MUTEX_REFUSED) ||
         isFailureFormat(format);
}

void LogWatch::message(int level, const char* function, const std::string& text) {
  if (isFailureFormat(text.c_str())) noteFailure(text);
  if (noteRefusal(text)) return;
  if (isCriteriaDiagnostic(text.c_str())) {
    noteCriteriaError(text);
  } else if (level != CC_LOG_MIN && writtenWith(FS_MSG_SCANNING_DIRECTORY, text)) {
    ++facts_.directoriesEntered;
    if (onDirectory_) onDirectory_();
  } else if (writtenWith(FS_MSG_CACHE_LOCK_TIMED_OUT, text)) {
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

void LogWatch::noteFailure(const std::string& text) {
  std::string line = text;
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
  // The provider's query entry closes a failure with the engine's code: the engine's own message
  // before it says more.
  bool closing = line.rfind(FS_MSG_PROVIDER_QUERY_PREFIX, 0) == 0;
  if (closing && !facts_.lastFailure.empty()) return;
  facts_.lastFailure = line;
}

void LogWatch::noteCriteriaError(const std::string& text) {
  if (facts_.criteriaErrors.size() >= MAX_ERRORS) return;
  for (const std::string& seen : facts_.criteriaErrors)
    if (seen == text) return;
  facts_.criteriaErrors.push_back(text);
}

// Reads the walk report messages: the counts, and the first paths in the order given.
bool LogWatch::noteWalkReport(const std::string& text) {
  std::vector<uint64_t> numbers;
  std::vector<std::string> texts;
  if (matchMessage(FS_MSG_UNLISTED_DIRECTORIES, text, &numbers, &texts)) {
    facts_.unlistedDirectories = numbers[0];
  } else if (matchMessage(FS_MSG_UNLISTED_DIRECTORY, text, &numbers, &texts)) {
    facts_.unlistedPaths.push_back(hostUtf8ToUtf16(texts[2].c_str()));
  } else if (matchMessage(FS_MSG_LONG_PATHS, text, &numbers, &texts)) {
    facts_.longPaths = numbers[0];
  } else if (matchMessage(FS_MSG_LONG_PATH, text, &numbers, &texts)) {
    facts_.longPathSamples.push_back(hostUtf8ToUtf16(texts[2].c_str()));
  } else if (matchMessage(FS_MSG_UNCHECKED_FILES, text, &numbers, &texts)) {
    facts_.uncheckedFiles = numbers[0];
  } else if (matchMessage(FS_MSG_UNCHECKED_FILE, text, &numbers, &texts)) {
    facts_.uncheckedSamples.push_back(hostUtf8ToUtf16(texts[2].c_str()));
  } else {
    return false;
  }
  return true;
}

void LogWatch::noteOperatorMessage(const std::string& text) {
  if (noteWalkReport(text)) return;
  std::vector<uint64_t> numbers;
  std::vector<std::string> texts;
  if (writtenWith(FS_MSG_ROOT_FROM_CACHE, text)) {
    ++facts_.rootsFromCache;
  } else if (writtenWith(FS_MSG_ROOT_SCANNED, text)) {
    ++facts_.rootsScanned;
  } else if (writtenWith(FS_MSG_ROOT_TIMED_OUT, text)) {
    ++facts_.rootsTimedOut;
  } else if (writtenWith(FS_MSG_ROOT_ACCESS_FAILED, text)) {
    ++facts_.rootsFailed;
  } else if (matchMessage(FS_MSG_BUILD_SUMMARY_INSTANT, text, &numbers, &texts) ||
             matchMessage(FS_MSG_BUILD_SUMMARY, text, &numbers, &texts)) {
    facts_.haveBuildSummary = true;
    facts_.filesScanned = numbers[0];
    facts_.directoriesScanned = numbers[1];
  }
}
