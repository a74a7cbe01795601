// Reading the provider's log messages for progress, the summary and diagnostics.
#include "log_watch.h"

#include "host/cclog.h"
#include "platform/folder_check.h"

LogWatch::LogWatch(std::function<void()> onDirectory) : onDirectory_(std::move(onDirectory)) {
  // Registered in the body, when the callback and the facts are already constructed, since the
  // logger may use the listener from here on. The level is wide open because wants() does the
  // selecting.
  hostLogSetListener(this, CC_LOG_MAX);
}

LogWatch::~LogWatch() {
  // Runs before the members are destroyed, so the logger no longer points to this object when they
  // go.
  hostLogSetListener(nullptr, CC_LOG_OFF);
}

bool LogWatch::wants(int, const char* format) {
  return providerEventOf(format) != ProviderEvent::None || isProviderFailure(format) ||
         isCriteriaDiagnostic(format);
}

void LogWatch::message(const HostLogMessage& message) {
  if (isProviderFailure(message.format)) noteFailure(message);
  if (isCriteriaDiagnostic(message.format)) {
    noteCriteriaError(message.text);
    return;
  }
  const CcLogArguments& arguments = message.arguments;
  ProviderEvent event = providerEventOf(message.format);
  switch (event) {
    case ProviderEvent::ScanningDirectory:
      ++facts_.directoriesEntered;
      if (onDirectory_) onDirectory_();
      break;
    case ProviderEvent::RootBuiltAt: {
      // "%s::%s - the cached tree of '%S' was built at %u".
      uint32_t built = uint32_t(arguments.unsignedAt(3));
      if (built != 0 && (facts_.oldestCachedBuild == 0 || built < facts_.oldestCachedBuild))
        facts_.oldestCachedBuild = built;
      break;
    }
    case ProviderEvent::CacheLockTimedOut:
      facts_.lockTimedOut = true;
      break;
    case ProviderEvent::CacheFolderRefused:
      // "%s::%s - cannot use the cache folder '%s': %s": the folder and the reason.
      noteRefusal(refusalLine(FS_CACHE_FOLDER_REFUSAL, arguments.textAt(2), arguments.textAt(3)));
      break;
    case ProviderEvent::MutexRefused:
    case ProviderEvent::ShutdownFolderRefused:
      noteRefusal(arguments.textAt(0));  // the refusal line
      break;
    case ProviderEvent::BuildSummaryInstant:
    case ProviderEvent::BuildSummary: {
      // "%d files and %d directories scanned": a count that passed an int is no count.
      int64_t files = arguments.signedAt(0), directories = arguments.signedAt(1);
      if (files < 0 || directories < 0) break;
      facts_.haveBuildSummary = true;
      facts_.filesScanned = uint64_t(files);
      facts_.directoriesScanned = uint64_t(directories);
      break;
    }
    default:
      if (!noteWalkReport(event, arguments) && !noteUnserved(event, arguments)) noteRoot(event);
      break;
  }
}

void LogWatch::noteRefusal(const std::string& line) {
  if (!facts_.refusal.empty()) return;
  std::string kept = line;
  while (!kept.empty() && (kept.back() == '\n' || kept.back() == '\r')) kept.pop_back();
  facts_.refusal = kept;
}

void LogWatch::noteFailure(const HostLogMessage& message) {
  // The provider's query entry closes a failure with the engine's code: the engine's own message
  // before it says more.
  if (isClosingFailure(message.format) && !facts_.lastFailure.empty()) return;
  facts_.lastFailure = message.text;
}

void LogWatch::noteCriteriaError(const std::string& text) {
  // The cap also bounds the search for duplicates below to MAX_ERRORS comparisons per message.
  if (facts_.criteriaErrors.size() >= MAX_ERRORS) return;
  for (const std::string& seen : facts_.criteriaErrors)
    if (seen == text) return;
  facts_.criteriaErrors.push_back(text);
}

void LogWatch::noteRoot(ProviderEvent event) {
  if (event == ProviderEvent::RootFromCache) ++facts_.rootsFromCache;
  if (event == ProviderEvent::RootScanned) ++facts_.rootsScanned;
  if (event == ProviderEvent::RootTimedOut) ++facts_.rootsTimedOut;
  if (event == ProviderEvent::RootAccessFailed) ++facts_.rootsFailed;
}

// The messages of paths that nothing answers: the resolver's give the query path first
// ("%S"), the driver's after the cache object's name and its own ("%s::%s - ... '%S'").
bool LogWatch::noteUnserved(ProviderEvent event, const CcLogArguments& arguments) {
  switch (event) {
    case ProviderEvent::SpecTokensDropped:
    case ProviderEvent::SpecDevicePath:
      facts_.unserved.push_back(UnservedPath{event, arguments.wideTextAt(0)});
      return true;
    case ProviderEvent::IncludeNotServed:
    case ProviderEvent::RootNotEntered:
      facts_.unserved.push_back(UnservedPath{event, arguments.wideTextAt(2)});
      return true;
    default:
      return false;
  }
}

// The walk report messages ("%s::%s - ..." the cache object's name and the driver's): the counts
// (%u), and the first paths (%S) in the order given.
bool LogWatch::noteWalkReport(ProviderEvent event, const CcLogArguments& arguments) {
  switch (event) {
    case ProviderEvent::UnlistedDirectories:
      facts_.unlistedDirectories = arguments.unsignedAt(2);
      return true;
    case ProviderEvent::UnlistedDirectory:
      facts_.unlistedPaths.push_back(arguments.wideTextAt(2));
      return true;
    case ProviderEvent::LongPaths:
      facts_.longPaths = arguments.unsignedAt(2);
      return true;
    case ProviderEvent::LongPath:
      facts_.longPathSamples.push_back(arguments.wideTextAt(2));
      return true;
    case ProviderEvent::UncheckedFiles:
      facts_.uncheckedFiles = arguments.unsignedAt(2);
      return true;
    case ProviderEvent::UncheckedFile:
      facts_.uncheckedSamples.push_back(arguments.wideTextAt(2));
      return true;
    default:
      return false;
  }
}
