// What fscan learns from the provider's log while a query runs: which roots came from the cache
// and which were scanned, how many directories the scan has entered, the build's own summary,
// why a query was busy or refused (a cache folder or lock that others could change), why it
// failed, and the criteria parser's diagnostics. Each message is recognised by its format
// (provider_events.h) and what it tells is read from its arguments as values.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "host/standin/cclog/host_logger.h"
#include "provider_events.h"

// A path the query asked for that nothing answers: the event that told it and its path, as the
// provider names it (Windows form).
struct UnservedPath {
  ProviderEvent event;
  std::u16string path;
};

struct LogFacts {
  // The messages of host/log_messages.h that tell them.
  uint32_t rootsFromCache = 0;  // FS_MSG_ROOT_FROM_CACHE
  // FS_MSG_ROOT_BUILT_AT: the calendar second the oldest of those roots was built; 0 for none.
  uint32_t oldestCachedBuild = 0;
  uint32_t rootsScanned = 0;                          // FS_MSG_ROOT_SCANNED
  uint32_t rootsTimedOut = 0;                         // FS_MSG_ROOT_TIMED_OUT
  uint32_t rootsFailed = 0;                           // FS_MSG_ROOT_ACCESS_FAILED
  uint64_t directoriesEntered = 0;                    // directory listings the scan opened so far
  bool haveBuildSummary = false;                      // FS_MSG_BUILD_SUMMARY(_INSTANT) was seen
  uint64_t filesScanned = 0, directoriesScanned = 0;  // from it
  bool lockTimedOut = false;                          // the provider's lock wait ran out
  std::vector<std::string> criteriaErrors;            // distinct diagnostics, in order, at most MAX_ERRORS
  // What the walks of the query's roots could not see (host/log_messages.h): the counts and
  // the first paths, as the provider names them (Windows form).
  uint64_t unlistedDirectories = 0;
  std::vector<std::u16string> unlistedPaths;
  uint64_t longPaths = 0;
  std::vector<std::u16string> longPathSamples;
  uint64_t uncheckedFiles = 0;  // files whose checksums were asked for and not computed
  std::vector<std::u16string> uncheckedSamples;
  std::string refusal;  // the first refused cache folder or lock, as the provider logged it
                        // ("cannot use the cache folder '...': ..."), without the line break
  // The provider's reason for a failure: the last of its failure messages (FS_FAILURE_MESSAGES),
  // the closing one of its query entry only when no other was logged; the text without its line
  // break.
  std::string lastFailure;
  // The paths of the query that nothing answers, in the order told: query paths the resolver
  // left out, includes no drive of the query holds, roots that were no directory.
  std::vector<UnservedPath> unserved;
};

// Installed as the host logger's listener for its lifetime (the constructor installs it, the
// destructor removes it). Only one may exist at a time.
class LogWatch : public HostLogListener {
 public:
  static constexpr size_t MAX_ERRORS = 8;

  // onDirectory (may be empty) is called after each directory the scan enters.
  explicit LogWatch(std::function<void()> onDirectory);
  ~LogWatch() override;
  LogWatch(const LogWatch&) = delete;
  LogWatch& operator=(const LogWatch&) = delete;

  bool wants(int level, const char* format) override;
  void message(const HostLogMessage& message) override;

  const LogFacts& facts() const { return facts_; }

 private:
  void noteCriteriaError(const std::string& text);
  void noteRefusal(const std::string& line);
  void noteFailure(const HostLogMessage& message);
  void noteRoot(ProviderEvent event);
  bool noteWalkReport(ProviderEvent event, const CcLogArguments& arguments);
  bool noteUnserved(ProviderEvent event, const CcLogArguments& arguments);

  std::function<void()> onDirectory_;
  LogFacts facts_;
};
