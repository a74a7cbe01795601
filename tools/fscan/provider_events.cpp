// Recognising the provider's messages by their formats.
#include "provider_events.h"

#include <cstring>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "host/failure_messages.h"
#include "host/log_messages.h"

namespace {

// The table is built on the first call and shared by all later ones. Its keys are views that hash
// and compare the characters, not the address, so a format from another module's copy is still
// found. The views own nothing: the message texts must outlive the table. Were two formats equal,
// the first entry would win.
const std::unordered_map<std::string_view, ProviderEvent>& events() {
  static const std::unordered_map<std::string_view, ProviderEvent> table = {
      {FS_MSG_SCANNING_DIRECTORY, ProviderEvent::ScanningDirectory},
      {FS_MSG_ROOT_FROM_CACHE, ProviderEvent::RootFromCache},
      {FS_MSG_ROOT_BUILT_AT, ProviderEvent::RootBuiltAt},
      {FS_MSG_ROOT_SCANNED, ProviderEvent::RootScanned},
      {FS_MSG_ROOT_TIMED_OUT, ProviderEvent::RootTimedOut},
      {FS_MSG_ROOT_ACCESS_FAILED, ProviderEvent::RootAccessFailed},
      {FS_MSG_BUILD_SUMMARY_INSTANT, ProviderEvent::BuildSummaryInstant},
      {FS_MSG_BUILD_SUMMARY, ProviderEvent::BuildSummary},
      {FS_MSG_UNLISTED_DIRECTORIES, ProviderEvent::UnlistedDirectories},
      {FS_MSG_UNLISTED_DIRECTORY, ProviderEvent::UnlistedDirectory},
      {FS_MSG_LONG_PATHS, ProviderEvent::LongPaths},
      {FS_MSG_LONG_PATH, ProviderEvent::LongPath},
      {FS_MSG_UNCHECKED_FILES, ProviderEvent::UncheckedFiles},
      {FS_MSG_UNCHECKED_FILE, ProviderEvent::UncheckedFile},
      {FS_MSG_CACHE_LOCK_TIMED_OUT, ProviderEvent::CacheLockTimedOut},
      {FS_MSG_MUTEX_REFUSED, ProviderEvent::MutexRefused},
      {FS_MSG_CACHE_FOLDER_REFUSED, ProviderEvent::CacheFolderRefused},
      {FS_MSG_SHUTDOWN_FOLDER_REFUSED, ProviderEvent::ShutdownFolderRefused},
      {FS_MSG_SPEC_TOKENS_DROPPED, ProviderEvent::SpecTokensDropped},
      {FS_MSG_SPEC_DEVICE_PATH, ProviderEvent::SpecDevicePath},
      {FS_MSG_INCLUDE_NOT_SERVED, ProviderEvent::IncludeNotServed},
      {FS_MSG_ROOT_NOT_ENTERED, ProviderEvent::RootNotEntered},
  };
  return table;
}

const std::unordered_set<std::string_view>& failures() {
  static const std::unordered_set<std::string_view> table(std::begin(FS_FAILURE_MESSAGES),
                                                          std::end(FS_FAILURE_MESSAGES));
  return table;
}

// strncmp stops at the end of text, so a text shorter than the prefix does not match: "ab" against
// "abc" differs at the third character. Neither pointer may be null.
bool startsWith(const char* text, const char* prefix) {
  return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

}  // namespace

ProviderEvent providerEventOf(const char* format) {
  // The null test must come first, because making a string_view from a null pointer is undefined.
  if (format == nullptr) return ProviderEvent::None;
  // The whole format has to match; one that differs by a single character gives None.
  auto found = events().find(format);
  return found != events().end() ? found->second : ProviderEvent::None;
}

bool isProviderFailure(const char* format) {
  return format != nullptr && failures().count(format) != 0;
}

bool isClosingFailure(const char* format) {
  return format != nullptr && std::strcmp(format, FS_MSG_CREATE_CACHE_FAILED) == 0;
}

// Only the beginning is compared, so a diagnostic with either prefix is recognised whatever
// follows it, with no table entry. The null test guards both calls of startsWith.
bool isCriteriaDiagnostic(const char* format) {
  return format != nullptr &&
         (startsWith(format, FS_MSG_SYNTAX_ANALYZER_PREFIX) || startsWith(format, FS_MSG_SYNTAX_TREE_PREFIX));
}
