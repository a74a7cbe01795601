// The host's side of the query object: presents a query of the host's own (Query: the getters
// named in host/fsquery.h) as a query object in the host's layout, for executeQueryEx.
#pragma once

#include "host/abi/fsquery_table.h"

template <class Query>
class FsQueryObject {
 public:
  explicit FsQueryObject(const Query* owner) : layout_{&TABLE}, owner_(owner) {}
  FsQueryObject(const FsQueryObject&) = delete;
  FsQueryObject& operator=(const FsQueryObject&) = delete;

  FsQueryBase* object() const { return reinterpret_cast<FsQueryBase*>(const_cast<FsQueryLayout*>(&layout_)); }
  // After a copy or move of the owner.
  void rebind(const Query* owner) { owner_ = owner; }

 private:
  static const Query& q(const FsQueryBase* self) {
    return *reinterpret_cast<const FsQueryObject*>(self)->owner_;
  }

  static uint32_t getQueryId(const FsQueryBase* s) { return q(s).getQueryId(); }
  static const char* getQueryName(const FsQueryBase* s) { return q(s).getQueryName(); }
  static uint32_t getMaxAgeSeconds(const FsQueryBase* s) { return q(s).getMaxAgeSeconds(); }
  static uint32_t getTimeBudgetMs(const FsQueryBase* s) { return q(s).getTimeBudgetMs(); }
  static uint32_t getChecksumTypes(const FsQueryBase* s) { return q(s).getChecksumTypes(); }
  static uint32_t getMaxResults(const FsQueryBase* s) { return q(s).getMaxResults(); }
  static uint64_t getMinFileSize(const FsQueryBase* s) { return q(s).getMinFileSize(); }
  static uint64_t getMaxFileSize(const FsQueryBase* s) { return q(s).getMaxFileSize(); }
  static FsPathSpecList* getIncludePaths(const FsQueryBase* s, FsPathSpecList* r) {
    return &(*r = q(s).getIncludePaths());
  }
  static FsPathSpecList* getExcludePaths(const FsQueryBase* s, FsPathSpecList* r) {
    return &(*r = q(s).getExcludePaths());
  }
  static FsStringList* getFileSystemIncludes(const FsQueryBase* s, FsStringList* r) {
    return &(*r = q(s).getFileSystemIncludes());
  }
  static FsStringList* getFileSystemExcludes(const FsQueryBase* s, FsStringList* r) {
    return &(*r = q(s).getFileSystemExcludes());
  }
  static const char16_t* getCriteria(const FsQueryBase* s) { return q(s).getCriteria(); }
  static bool isCaseSensitive(const FsQueryBase* s) { return q(s).isCaseSensitive(); }
  static uint32_t getMediaTypes(const FsQueryBase* s) { return q(s).getMediaTypes(); }
  static bool followsReparsePoints(const FsQueryBase* s) { return q(s).followsReparsePoints(); }
  static bool includesHiddenFiles(const FsQueryBase* s) { return q(s).includesHiddenFiles(); }
  static bool includesSystemFiles(const FsQueryBase* s) { return q(s).includesSystemFiles(); }
  static const char16_t* getUserName(const FsQueryBase* s) { return q(s).getUserName(); }
  static uint32_t getProgressIntervalMs(const FsQueryBase* s) { return q(s).getProgressIntervalMs(); }
  static bool isCancelled(const FsQueryBase* s) { return q(s).isCancelled(); }
  static int32_t getPriority(const FsQueryBase* s) { return q(s).getPriority(); }
  static const char* getCpuThrottle(const FsQueryBase* s) { return q(s).getCpuThrottle(); }
  static uint32_t getQueryFlags(const FsQueryBase* s) { return q(s).getQueryFlags(); }
  static bool isReusePathLists(const FsQueryBase* s) { return q(s).isReusePathLists(); }
  // The host owns its query; the plug-in never destroys it.
  static void* destroy(FsQueryBase* self, unsigned) { return self; }

  static constexpr FsQueryTable TABLE = {&getQueryId,
                                         &getQueryName,
                                         &getMaxAgeSeconds,
                                         &getTimeBudgetMs,
                                         &getChecksumTypes,
                                         &getMaxResults,
                                         &getMinFileSize,
                                         &getMaxFileSize,
                                         &getIncludePaths,
                                         &getExcludePaths,
                                         &getFileSystemIncludes,
                                         &getFileSystemExcludes,
                                         &getCriteria,
                                         &isCaseSensitive,
                                         &getMediaTypes,
                                         &followsReparsePoints,
                                         &includesHiddenFiles,
                                         &includesSystemFiles,
                                         &getUserName,
                                         &getProgressIntervalMs,
                                         &isCancelled,
                                         &getPriority,
                                         &getCpuThrottle,
                                         &getQueryFlags,
                                         &isReusePathLists,
                                         &destroy};

  FsQueryLayout layout_;  // first: the object's address is the layout's
  const Query* owner_;
};
