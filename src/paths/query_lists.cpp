// Copies and comparisons between the query's lists and the cache object's copies of them.
#include "paths/query_lists.h"

#include "paths/key_text.h"

// Null items end the loop at once, whatever count says. Any nonzero recursive value becomes true.
void copyPathSpecs(const FsPathSpecList& specs, PathList& out) {
  for (size_t i = 0; specs.items && i < specs.count; ++i)
    out.push_back(PathItem(specs.items[i].path, specs.items[i].recursive != 0));
}

void copyTextList(const FsStringList& names, TextList& out) {
  for (size_t i = 0; names.items && i < names.count; ++i) out.push_back(toText(names.items[i]));
}

// Null items count as length 0, just as copyPathSpecs copies nothing for them, so a fresh copy
// into an empty list compares equal.
bool equalPathSpecs(const PathList& list, const FsPathSpecList& specs) {
  size_t count = specs.items ? specs.count : 0;
  if (list.size() != count) return false;
  for (size_t i = 0; i < count; ++i) {
    if (list[i] != PathItem(specs.items[i].path, specs.items[i].recursive != 0)) return false;
  }
  return true;
}

// Names go through toText as in copyTextList, so both sides have the same form when compared.
bool equalTextList(const TextList& list, const FsStringList& names) {
  size_t count = names.items ? names.count : 0;
  if (list.size() != count) return false;
  for (size_t i = 0; i < count; ++i) {
    if (list[i] != toText(names.items[i])) return false;
  }
  return true;
}
