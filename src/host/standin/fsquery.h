// The stand-in host's concrete query object: every slot of FsQueryBase answers what its setter
// stored.
#pragma once

#include <string>
#include <vector>

#include "host/fsquery.h"
#include "host/host_api.h"

// Holds one query's settings in f_ and answers the virtual getters from there; the setters store
// what they are given without checking its range. Numbers and flags come back by value, while
// texts and lists come back as pointers into this object, so a caller must finish with them before
// the matching setter runs or the query is assigned to or destroyed. Changes to a list also
// refresh its pointer array, which is why the lists have add and clear methods in place of a plain
// setter. No member takes a lock, so setting and reading from different threads needs ordering by
// the caller.
class FS_HOST_API FsQuery : public FsQueryBase {
 public:
  FsQuery();
  FsQuery(const FsQuery& other);
  // Cannot be defaulted: a memberwise copy would leave the new object's pointer arrays aimed at
  // the other query's texts.
  FsQuery& operator=(const FsQuery& other);
  ~FsQuery() override;

  uint32_t getQueryId() const override { return f_.queryId; }
  // Never null: a name that was not set, or was set to null, reads as an empty text.
  const char* getQueryName() const override { return f_.queryName.c_str(); }
  uint32_t getMaxAgeSeconds() const override { return f_.maxAgeSeconds; }
  uint32_t getTimeBudgetMs() const override { return f_.timeBudgetMs; }
  uint32_t getChecksumTypes() const override { return f_.checksumTypes; }
  uint32_t getMaxResults() const override { return f_.maxResults; }
  uint64_t getMinFileSize() const override { return f_.minFileSize; }
  uint64_t getMaxFileSize() const override { return f_.maxFileSize; }
  FsPathSpecList getIncludePaths() const override;
  FsPathSpecList getExcludePaths() const override;
  FsStringList getFileSystemIncludes() const override;
  FsStringList getFileSystemExcludes() const override;
  const char16_t* getCriteria() const override { return f_.criteria.c_str(); }
  bool isCaseSensitive() const override { return f_.caseSensitive; }
  uint32_t getMediaTypes() const override { return f_.mediaTypes; }
  bool followsReparsePoints() const override { return f_.followReparsePoints; }
  bool includesHiddenFiles() const override { return f_.includeHidden; }
  bool includesSystemFiles() const override { return f_.includeSystem; }
  const char16_t* getUserName() const override { return f_.userName.c_str(); }
  uint32_t getProgressIntervalMs() const override { return f_.progressIntervalMs; }
  bool isCancelled() const override { return f_.cancelled; }
  int32_t getPriority() const override { return f_.priority; }
  // The one text getter that can answer null, which means that no throttle text was set; an empty
  // text that was set is still returned as a text.
  const char* getCpuThrottle() const override { return f_.hasThrottle ? f_.throttle.c_str() : nullptr; }
  uint32_t getQueryFlags() const override { return f_.queryFlags; }
  bool isReusePathLists() const override { return f_.reusePathLists; }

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

  // The text is copied, so the caller may release its own buffer after the call; null is stored as
  // an empty text, which keeps getCriteria from returning null.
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
  // Both bounds are stored as given, with no check that minSize is not above maxSize.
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
  // Owns the path text that an FsPathSpec only points to.
  struct PathEntry {
    std::u16string path;
    bool recursive;
  };
  // Both overloads empty the target array and refill it in list order, so entry i of the array
  // belongs to entry i of the owned list and duplicates are kept.
  static void rebuild(const std::vector<PathEntry>& entries, std::vector<FsPathSpec>* specs);
  static void rebuild(const std::vector<std::u16string>& names, std::vector<const char16_t*>* pointers);
  // Needed after f_ is replaced as a whole; a change to a single list calls rebuild for that list
  // alone.
  void rebuildAll();

  // Everything the query holds but the pointer arrays; copied as a whole.
  struct Fields {
    // A new setting placed in this struct is copied with the query automatically; one placed
    // beside it has to be added to operator= by hand.
    std::vector<PathEntry> includes, excludes;
    std::vector<std::u16string> fsIncludes, fsExcludes;
    std::u16string criteria;
    bool caseSensitive = false;
    // False until setCpuThrottle is given a text, so a new query answers null for its throttle.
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
    // 31 is 0x1F, so a new query starts with the five lowest bits set.
    uint32_t mediaTypes = 31;
    bool followReparsePoints = false;
    // Hidden and system files start switched on, unlike the other flags here, which start off.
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
  // Each array has as many elements as its name list in f_; the getters take their count from
  // here.
  std::vector<const char16_t*> fsIncludePtrs_, fsExcludePtrs_;
};
