// The stand-in host's query object.
#include "host/standin/objects/fsquery.h"

FsQuery::FsQuery() {}

FsQuery::~FsQuery() {}

FsQuery::FsQuery(const FsQuery& other) {
  *this = other;
}

FsQuery& FsQuery::operator=(const FsQuery& other) {
  if (this == &other) return *this;
  f_ = other.f_;
  rebuildAll();  // the views must point into this object's own texts
  return *this;
}

void FsQuery::rebuild(const std::vector<PathEntry>& entries, std::vector<FsPathSpec>* specs) {
  specs->clear();
  for (const PathEntry& e : entries)
    specs->push_back(FsPathSpec{e.path.c_str(), static_cast<uint8_t>(e.recursive)});
}

void FsQuery::rebuild(const std::vector<std::u16string>& names, std::vector<const char16_t*>* pointers) {
  pointers->clear();
  for (const std::u16string& n : names) pointers->push_back(n.c_str());
}

void FsQuery::rebuildAll() {
  rebuild(f_.includes, &includeSpecs_);
  rebuild(f_.excludes, &excludeSpecs_);
  rebuild(f_.fsIncludes, &fsIncludePtrs_);
  rebuild(f_.fsExcludes, &fsExcludePtrs_);
}

FsPathSpecList FsQuery::getIncludePaths() const {
  entered("FsQuery::getIncludePaths");
  return FsPathSpecList{includeSpecs_.empty() ? nullptr : includeSpecs_.data(), includeSpecs_.size()};
}

FsPathSpecList FsQuery::getExcludePaths() const {
  entered("FsQuery::getExcludePaths");
  return FsPathSpecList{excludeSpecs_.empty() ? nullptr : excludeSpecs_.data(), excludeSpecs_.size()};
}

FsStringList FsQuery::getFileSystemIncludes() const {
  entered("FsQuery::getFileSystemIncludes");
  return FsStringList{fsIncludePtrs_.empty() ? nullptr : fsIncludePtrs_.data(), fsIncludePtrs_.size()};
}

FsStringList FsQuery::getFileSystemExcludes() const {
  entered("FsQuery::getFileSystemExcludes");
  return FsStringList{fsExcludePtrs_.empty() ? nullptr : fsExcludePtrs_.data(), fsExcludePtrs_.size()};
}

void FsQuery::addInclude(const char16_t* path, bool recursive) {
  f_.includes.push_back(PathEntry{path != nullptr ? path : u"", recursive});
  rebuild(f_.includes, &includeSpecs_);
}

void FsQuery::addExclude(const char16_t* path, bool recursive) {
  f_.excludes.push_back(PathEntry{path != nullptr ? path : u"", recursive});
  rebuild(f_.excludes, &excludeSpecs_);
}

void FsQuery::clearIncludes() {
  f_.includes.clear();
  includeSpecs_.clear();
}

void FsQuery::clearExcludes() {
  f_.excludes.clear();
  excludeSpecs_.clear();
}

void FsQuery::addFileSystemInclude(const char16_t* name) {
  f_.fsIncludes.push_back(name != nullptr ? name : u"");
  rebuild(f_.fsIncludes, &fsIncludePtrs_);
}

void FsQuery::addFileSystemExclude(const char16_t* name) {
  f_.fsExcludes.push_back(name != nullptr ? name : u"");
  rebuild(f_.fsExcludes, &fsExcludePtrs_);
}

void FsQuery::clearFileSystemIncludes() {
  f_.fsIncludes.clear();
  fsIncludePtrs_.clear();
}

void FsQuery::clearFileSystemExcludes() {
  f_.fsExcludes.clear();
  fsExcludePtrs_.clear();
}

void FsQuery::setCpuThrottle(const char* text) {
  f_.hasThrottle = text != nullptr;
  f_.throttle = text != nullptr ? text : "";
}
