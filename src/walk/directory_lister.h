// Where the directory walker gets a directory's entries. The lister of today asks the platform
// seam on the calling thread, one call per entry; a lister that reads directories ahead on other
// threads can take its place inside the walker (DirectoryWalker makes its lister itself), so
// that the walker's callers do not change.
#pragma once

#include "platform/platform.h"

class DirectoryLister {
 public:
  virtual ~DirectoryLister() = default;
  // As Platform::findFirst, findNext and findClose: the first entry of pattern and an open
  // listing (released only through close), the next entry, the end of the listing.
  virtual FsFindResult first(const char16_t* pattern, FsFindData* data, FsFindHandle** handle) = 0;
  virtual FsFindResult next(FsFindHandle* handle, FsFindData* data) = 0;
  virtual void close(FsFindHandle* handle) = 0;
};

// Lists on the calling thread through the current platform.
class PlatformLister final : public DirectoryLister {
 public:
  FsFindResult first(const char16_t* pattern, FsFindData* data, FsFindHandle** handle) override {
    return currentPlatform().findFirst(pattern, data, handle);
  }
  FsFindResult next(FsFindHandle* handle, FsFindData* data) override {
    return currentPlatform().findNext(handle, data);
  }
  void close(FsFindHandle* handle) override { currentPlatform().findClose(handle); }
};
