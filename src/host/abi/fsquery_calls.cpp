// Calls of the host's query object through its table.
#include "host/abi/fsquery_calls.h"

#include "host/abi/fsquery_table.h"

namespace {

const FsQueryTable& tableOf(const FsQueryBase* query) {
  return *reinterpret_cast<const FsQueryLayout*>(query)->table;
}

// A list without items is an empty one, whatever count the host gave.
template <class List>
List checked(List list) {
  if (list.items == nullptr) list.count = 0;
  return list;
}

}  // namespace

FsPathSpecList queryIncludePaths(const FsQueryBase* query) {
  FsPathSpecList list{nullptr, 0};
  tableOf(query).getIncludePaths(query, &list);
  return checked(list);
}

FsPathSpecList queryExcludePaths(const FsQueryBase* query) {
  FsPathSpecList list{nullptr, 0};
  tableOf(query).getExcludePaths(query, &list);
  return checked(list);
}

FsStringList queryFileSystemIncludes(const FsQueryBase* query) {
  FsStringList list{nullptr, 0};
  tableOf(query).getFileSystemIncludes(query, &list);
  return checked(list);
}

FsStringList queryFileSystemExcludes(const FsQueryBase* query) {
  FsStringList list{nullptr, 0};
  tableOf(query).getFileSystemExcludes(query, &list);
  return checked(list);
}

const char16_t* queryCriteria(const FsQueryBase* query) {
  const char16_t* criteria = tableOf(query).getCriteria(query);
  return criteria != nullptr ? criteria : u"";
}

bool queryCaseSensitive(const FsQueryBase* query) {
  return tableOf(query).isCaseSensitive(query);
}

const char* queryCpuThrottle(const FsQueryBase* query) {
  return tableOf(query).getCpuThrottle(query);
}

bool queryReusePathLists(const FsQueryBase* query) {
  return tableOf(query).isReusePathLists(query);
}
