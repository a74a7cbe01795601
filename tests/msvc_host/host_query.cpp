// The test host's query object.
#include "host_query.h"

#include "host_monitor.h"

namespace {

// Plays the query that the plug-in reads, and polices which parts of it are read. Permitted slots
// pass through monitorHostCall, which checks the calling thread, and then hand out the
// constructor's values or fixed empty ones. The other slots report to monitorForbiddenSlot and
// return a plain value only so that the call can finish. The failure lives in the monitor's count,
// not in what the slot returns.
constexpr const char* OBJECT = "query object";

}  // namespace

// The 1 marks the root as recursive, so the whole tree is asked for. All three texts are kept as
// pointers and not copied: the caller must keep them alive as long as the query.
HostQuery::HostQuery(const wchar_t* root, const wchar_t* criteria, const char* throttle)
    : include_{root, 1}, criteria_(criteria), throttle_(throttle) {}

HostQuery::~HostQuery() {
  // Destruction by the host itself, outside a call into the plug-in, is normal and passes
  // silently.
  if (monitorInPlugin())
    monitorFail("the plug-in destroyed the host's query object (during %s)", monitorCurrentCall());
}

uint32_t HostQuery::getQueryId() const {
  // The number given here must match the slot's place in FsQueryBase's declaration order, since it
  // is what the failure names.
  monitorForbiddenSlot(OBJECT, 0, "getQueryId");
  return 0;
}

const char* HostQuery::getQueryName() const {
  monitorForbiddenSlot(OBJECT, 1, "getQueryName");
  return "";
}

uint32_t HostQuery::getMaxAgeSeconds() const {
  monitorForbiddenSlot(OBJECT, 2, "getMaxAgeSeconds");
  return 0;
}

uint32_t HostQuery::getTimeBudgetMs() const {
  monitorForbiddenSlot(OBJECT, 3, "getTimeBudgetMs");
  return 0;
}

uint32_t HostQuery::getChecksumTypes() const {
  monitorForbiddenSlot(OBJECT, 4, "getChecksumTypes");
  return 0;
}

uint32_t HostQuery::getMaxResults() const {
  monitorForbiddenSlot(OBJECT, 5, "getMaxResults");
  return 0;
}

uint64_t HostQuery::getMinFileSize() const {
  monitorForbiddenSlot(OBJECT, 6, "getMinFileSize");
  return 0;
}

uint64_t HostQuery::getMaxFileSize() const {
  monitorForbiddenSlot(OBJECT, 7, "getMaxFileSize");
  return 0;
}

FsPathSpecList HostQuery::getIncludePaths() const {
  monitorHostCall("query slot 8 (getIncludePaths)");
  // The list points at the member include_, so it is valid only while this query lives; nothing is
  // allocated and the plug-in has nothing to free.
  return FsPathSpecList{&include_, 1};
}

FsPathSpecList HostQuery::getExcludePaths() const {
  monitorHostCall("query slot 9 (getExcludePaths)");
  // An empty list is null items with count 0, as FsPathSpecList prescribes.
  return FsPathSpecList{nullptr, 0};
}

FsStringList HostQuery::getFileSystemIncludes() const {
  monitorHostCall("query slot 10 (getFileSystemIncludes)");
  return FsStringList{nullptr, 0};
}

FsStringList HostQuery::getFileSystemExcludes() const {
  monitorHostCall("query slot 11 (getFileSystemExcludes)");
  return FsStringList{nullptr, 0};
}

const wchar_t* HostQuery::getCriteria() const {
  monitorHostCall("query slot 12 (getCriteria)");
  // Handed out unchecked: the slot promises never to answer null, so the constructor must be given
  // a text, L"" for every file.
  return criteria_;
}

bool HostQuery::isCaseSensitive() const {
  monitorHostCall("query slot 13 (isCaseSensitive)");
  return false;
}

uint32_t HostQuery::getMediaTypes() const {
  monitorForbiddenSlot(OBJECT, 14, "getMediaTypes");
  return 31;
}

bool HostQuery::followsReparsePoints() const {
  monitorForbiddenSlot(OBJECT, 15, "followsReparsePoints");
  return false;
}

bool HostQuery::includesHiddenFiles() const {
  monitorForbiddenSlot(OBJECT, 16, "includesHiddenFiles");
  return true;
}

bool HostQuery::includesSystemFiles() const {
  monitorForbiddenSlot(OBJECT, 17, "includesSystemFiles");
  return true;
}

const wchar_t* HostQuery::getUserName() const {
  monitorForbiddenSlot(OBJECT, 18, "getUserName");
  return L"";
}

uint32_t HostQuery::getProgressIntervalMs() const {
  monitorForbiddenSlot(OBJECT, 19, "getProgressIntervalMs");
  return 0;
}

bool HostQuery::isCancelled() const {
  monitorForbiddenSlot(OBJECT, 20, "isCancelled");
  return false;
}

int32_t HostQuery::getPriority() const {
  monitorForbiddenSlot(OBJECT, 21, "getPriority");
  return 0;
}

const char* HostQuery::getCpuThrottle() const {
  monitorHostCall("query slot 22 (getCpuThrottle)");
  // Unlike the criteria, this may be null.
  return throttle_;
}

uint32_t HostQuery::getQueryFlags() const {
  monitorForbiddenSlot(OBJECT, 23, "getQueryFlags");
  return 0;
}

bool HostQuery::isReusePathLists() const {
  monitorHostCall("query slot 24 (isReusePathLists)");
  return false;
}
