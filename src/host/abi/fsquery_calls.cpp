// Calls of the host's query object through its table.
#include "host/abi/fsquery_calls.h"

#include "host/abi/fsquery_table.h"

namespace {

const FsQueryTable& tableOf(const FsQueryBase* query) {
  return *reinterpret_cast<const FsQueryLayout*>(query)->table;
}

// Calls a list slot: the result comes back through the pointer after the object. A list
// without items is an empty one, whatever count the host gave.
template <class List>
List callList(const FsQueryBase* query, List* (*const FsQueryTable::*slot)(const FsQueryBase*, List*)) {
  List list{nullptr, 0};
  (tableOf(query).*slot)(query, &list);
  if (list.items == nullptr) list.count = 0;
  return list;
}

}  // namespace

FsPathSpecList queryIncludePaths(const FsQueryBase* query) {
  return callList(query, &FsQueryTable::getIncludePaths);
}

FsPathSpecList queryExcludePaths(const FsQueryBase* query) {
  return callList(query, &FsQueryTable::getExcludePaths);
}

FsStringList queryFileSystemIncludes(const FsQueryBase* query) {
  return callList(query, &FsQueryTable::getFileSystemIncludes);
}

FsStringList queryFileSystemExcludes(const FsQueryBase* query) {
  return callList(query, &FsQueryTable::getFileSystemExcludes);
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
