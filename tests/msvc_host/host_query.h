// The test host's query object: one recursive include path, no excludes, no file-system lists,
// a criteria text, names compared without case, a throttle text, no reuse of earlier path lists.
// Only slots 8 to 13, 22 and 24 are the plug-in's to call; any other slot fails the test.
#pragma once

#include "fs_query.h"

class HostQuery : public FsQueryBase {
 public:
  HostQuery(const wchar_t* root, const wchar_t* criteria, const char* throttle);
  ~HostQuery() override;

  uint32_t getQueryId() const override;
  const char* getQueryName() const override;
  uint32_t getMaxAgeSeconds() const override;
  uint32_t getTimeBudgetMs() const override;
  uint32_t getChecksumTypes() const override;
  uint32_t getMaxResults() const override;
  uint64_t getMinFileSize() const override;
  uint64_t getMaxFileSize() const override;
  FsPathSpecList getIncludePaths() const override;
  FsPathSpecList getExcludePaths() const override;
  FsStringList getFileSystemIncludes() const override;
  FsStringList getFileSystemExcludes() const override;
  const wchar_t* getCriteria() const override;
  bool isCaseSensitive() const override;
  uint32_t getMediaTypes() const override;
  bool followsReparsePoints() const override;
  bool includesHiddenFiles() const override;
  bool includesSystemFiles() const override;
  const wchar_t* getUserName() const override;
  uint32_t getProgressIntervalMs() const override;
  bool isCancelled() const override;
  int32_t getPriority() const override;
  const char* getCpuThrottle() const override;
  uint32_t getQueryFlags() const override;
  bool isReusePathLists() const override;

 private:
  FsPathSpec include_;
  const wchar_t* criteria_;
  const char* throttle_;
};
