// The stand-in host's concrete query: every slot of the host's query object (host/fsquery.h)
// answers what its setter stored. object() is the query as the plug-in receives it.
#pragma once

#include <string>
#include <vector>

#include "host/abi/fsquery_object.h"
#include "host/fsquery.h"
#include "host/standin/cclog/calling_thread.h"

class FsQuery {
 public:
  FsQuery();
  FsQuery(const FsQuery& other);
  FsQuery& operator=(const FsQuery& other);
  ~FsQuery();

  // The query object in the host's layout, for executeQueryEx; valid while this query lives.
  FsQueryBase* object() const { return object_.object(); }

  uint32_t getQueryId() const {
    entered("FsQuery::getQueryId");
    return f_.queryId;
  }
  const char* getQueryName() const {
    entered("FsQuery::getQueryName");
    return f_.queryName.c_str();
  }
  uint32_t getMaxAgeSeconds() const {
    entered("FsQuery::getMaxAgeSeconds");
    return f_.maxAgeSeconds;
  }
  uint32_t getTimeBudgetMs() const {
    entered("FsQuery::getTimeBudgetMs");
    return f_.timeBudgetMs;
  }
  uint32_t getChecksumTypes() const {
    entered("FsQuery::getChecksumTypes");
    return f_.checksumTypes;
  }
  uint32_t getMaxResults() const {
    entered("FsQuery::getMaxResults");
    return f_.maxResults;
  }
  uint64_t getMinFileSize() const {
    entered("FsQuery::getMinFileSize");
    return f_.minFileSize;
  }
  uint64_t getMaxFileSize() const {
    entered("FsQuery::getMaxFileSize");
    return f_.maxFileSize;
  }
  FsPathSpecList getIncludePaths() const;
  FsPathSpecList getExcludePaths() const;
  FsStringList getFileSystemIncludes() const;
  FsStringList getFileSystemExcludes() const;
  const char16_t* getCriteria() const {
    entered("FsQuery::getCriteria");
    return f_.criteria.c_str();
  }
  bool isCaseSensitive() const {
    entered("FsQuery::isCaseSensitive");
    return f_.caseSensitive;
  }
  uint32_t getMediaTypes() const {
    entered("FsQuery::getMediaTypes");
    return f_.mediaTypes;
  }
  bool followsReparsePoints() const {
    entered("FsQuery::followsReparsePoints");
    return f_.followReparsePoints;
  }
  bool includesHiddenFiles() const {
    entered("FsQuery::includesHiddenFiles");
    return f_.includeHidden;
  }
  bool includesSystemFiles() const {
    entered("FsQuery::includesSystemFiles");
    return f_.includeSystem;
  }
  const char16_t* getUserName() const {
    entered("FsQuery::getUserName");
    return f_.userName.c_str();
  }
  uint32_t getProgressIntervalMs() const {
    entered("FsQuery::getProgressIntervalMs");
    return f_.progressIntervalMs;
  }
  bool isCancelled() const {
    entered("FsQuery::isCancelled");
    return f_.cancelled;
  }
  int32_t getPriority() const {
    entered("FsQuery::getPriority");
    return f_.priority;
  }
  const char* getCpuThrottle() const {
    entered("FsQuery::getCpuThrottle");
    return f_.hasThrottle ? f_.throttle.c_str() : nullptr;
  }
  uint32_t getQueryFlags() const {
    entered("FsQuery::getQueryFlags");
    return f_.queryFlags;
  }
  bool isReusePathLists() const {
    entered("FsQuery::isReusePathLists");
    return f_.reusePathLists;
  }

  // Path lists; a null path is taken as "".
  void addInclude(const char16_t* path, bool recursive = true);
  void addExclude(const char16_t* path, bool recursive = true);
  void clearIncludes();
  void clearExcludes();
  // File-system name lists; a null name is taken as "".
  void addFileSystemInclude(const char16_t* name);
  void addFileSystemExclude(const char16_t* name);
  void clearFileSystemIncludes();
  void clearFileSystemExcludes();

  void setCriteria(const char16_t* criteria) { f_.criteria = criteria != nullptr ? criteria : u""; }
  void setCaseSensitive(bool on) { f_.caseSensitive = on; }
  // Null: no throttle text.
  void setCpuThrottle(const char* text);
  void setReusePathLists(bool on) { f_.reusePathLists = on; }

  void setQueryId(uint32_t id) { f_.queryId = id; }
  void setQueryName(const char* name) { f_.queryName = name != nullptr ? name : ""; }
  void setMaxAgeSeconds(uint32_t seconds) { f_.maxAgeSeconds = seconds; }
  void setTimeBudgetMs(uint32_t ms) { f_.timeBudgetMs = ms; }
  void setChecksumTypes(uint32_t mask) { f_.checksumTypes = mask; }
  void setMaxResults(uint32_t count) { f_.maxResults = count; }
  void setFileSizeRange(uint64_t minSize, uint64_t maxSize) {
    f_.minFileSize = minSize, f_.maxFileSize = maxSize;
  }
  void setMediaTypes(uint32_t bits) { f_.mediaTypes = bits; }
  void setFollowReparsePoints(bool on) { f_.followReparsePoints = on; }
  void setIncludeHiddenFiles(bool on) { f_.includeHidden = on; }
  void setIncludeSystemFiles(bool on) { f_.includeSystem = on; }
  void setUserName(const char16_t* name) { f_.userName = name != nullptr ? name : u""; }
  void setProgressIntervalMs(uint32_t ms) { f_.progressIntervalMs = ms; }
  void setCancelled(bool on) { f_.cancelled = on; }
  void setPriority(int32_t priority) { f_.priority = priority; }
  void setQueryFlags(uint32_t flags) { f_.queryFlags = flags; }

 private:
  // Tells the stand-in's watch of calling threads of a slot's call.
  static void entered(const char* slot) { hostCallingThreadEntered(slot); }

  struct PathEntry {
    std::u16string path;
    bool recursive;
  };
  static void rebuild(const std::vector<PathEntry>& entries, std::vector<FsPathSpec>* specs);
  static void rebuild(const std::vector<std::u16string>& names, std::vector<const char16_t*>* pointers);
  void rebuildAll();

  // Everything the query holds but the pointer arrays; copied as a whole.
  struct Fields {
    std::vector<PathEntry> includes, excludes;
    std::vector<std::u16string> fsIncludes, fsExcludes;
    std::u16string criteria;
    bool caseSensitive = false;
    bool hasThrottle = false;
    std::string throttle;
    bool reusePathLists = false;

    uint32_t queryId = 0;
    std::string queryName;
    uint32_t maxAgeSeconds = 0;
    uint32_t timeBudgetMs = 0;
    uint32_t checksumTypes = 0;
    uint32_t maxResults = 0;
    uint64_t minFileSize = 0;
    uint64_t maxFileSize = 0;
    uint32_t mediaTypes = 31;
    bool followReparsePoints = false;
    bool includeHidden = true;
    bool includeSystem = true;
    std::u16string userName;
    uint32_t progressIntervalMs = 0;
    bool cancelled = false;
    int32_t priority = 0;
    uint32_t queryFlags = 0;
  } f_;
  // Views handed out by the list slots; they point into f_'s texts and are rebuilt whenever
  // those change.
  std::vector<FsPathSpec> includeSpecs_, excludeSpecs_;
  std::vector<const char16_t*> fsIncludePtrs_, fsExcludePtrs_;
  FsQueryObject<FsQuery> object_{this};
};
