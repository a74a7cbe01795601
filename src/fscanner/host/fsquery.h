// The host's query object as the plug-in sees it (FsQueryBase), and the replacement host's
// concrete query (FsQuery) with setters.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// One path specification: wide text and its recursive flag (non-zero: the whole tree).
struct FsPathSpec {
  const char16_t* path;
  uint8_t recursive;
};

// A contiguous list of path specifications; items is null when count is 0.
struct FsPathSpecList {
  const FsPathSpec* items;
  size_t count;
};

// A contiguous list of wide file-system names ("NTFS", "FAT32", ...).
struct FsStringList {
  const char16_t* const* items;
  size_t count;
};

// Two lists are equal when they have the same length and pairwise equal elements (text
// compared exactly, flags equal).
bool fsPathSpecListsEqual(const FsPathSpecList& a, const FsPathSpecList& b);
bool fsStringListsEqual(const FsStringList& a, const FsStringList& b);

// Virtual operations in slot order (the destructor is declared last so that the numbering of
// the others is the same under every C++ ABI). None takes arguments; the texts and lists
// answered stay valid until the query is changed or destroyed.
class FsQueryBase {
 public:
  virtual uint32_t getQueryId() const = 0;        // 0: the host's number for the query
  virtual const char* getQueryName() const = 0;   // 1: narrow name for messages, never null
  virtual uint32_t getMaxAgeSeconds() const = 0;  // 2: age of cached data the host accepts
  virtual uint32_t getTimeBudgetMs() const = 0;   // 3: time the host gives the query
  virtual uint32_t getChecksumTypes() const = 0;  // 4: checksum type mask (1 CRC-32, 2 Q32, 4 MD5, 8 SHA-256)
  virtual uint32_t getMaxResults() const = 0;     // 5: most files to report; 0 = no limit
  virtual uint64_t getMinFileSize() const = 0;    // 6: smallest file size of interest
  virtual uint64_t getMaxFileSize() const = 0;    // 7: largest file size of interest; 0 = no limit
  virtual FsPathSpecList getIncludePaths() const = 0;      // 8: paths to answer
  virtual FsPathSpecList getExcludePaths() const = 0;      // 9: paths to leave out
  virtual FsStringList getFileSystemIncludes() const = 0;  // 10: file systems to keep
  virtual FsStringList getFileSystemExcludes() const = 0;  // 11: file systems to drop
  virtual const char16_t* getCriteria() const = 0;         // 12: criteria on files, never null ("" = none)
  virtual bool isCaseSensitive() const = 0;                // 13: names compare case-sensitively
  virtual uint32_t getMediaTypes() const = 0;              // 14: media type bits of interest (31 = all)
  virtual bool followsReparsePoints() const = 0;           // 15: walk into junctions and links
  virtual bool includesHiddenFiles() const = 0;            // 16
  virtual bool includesSystemFiles() const = 0;            // 17
  virtual const char16_t* getUserName() const = 0;         // 18: account the query is for, never null
  virtual uint32_t getProgressIntervalMs() const = 0;      // 19: how often the host wants progress; 0 = never
  virtual bool isCancelled() const = 0;                    // 20: the host has given the query up
  virtual int32_t getPriority() const = 0;                 // 21: the host's scheduling priority
  virtual const char* getCpuThrottle() const = 0;          // 22: throttle text "W:M:R:P", or null
  virtual uint32_t getQueryFlags() const = 0;              // 23: the host's own flag bits
  virtual bool isReusePathLists() const = 0;               // 24: reuse the previous query's path lists

  virtual ~FsQueryBase() {}
};

// The replacement host's query: every slot answers what its setter stored.
class FsQuery : public FsQueryBase {
 public:
  FsQuery();
  FsQuery(const FsQuery& other);
  FsQuery& operator=(const FsQuery& other);

  uint32_t getQueryId() const override { return f_.queryId; }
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
};
