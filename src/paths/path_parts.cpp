// Path text operations of PathHelper: normal form, ancestors and the directory above a pattern.
#include <cstring>

#include "base/text_basic.h"
#include "host/zytm.h"
#include "paths/key_text.h"
#include "paths/path_helper.h"
#include "platform/platform.h"

// The buffer comes from zytm_malloc and passes to the caller, who must release it with zytm_free.
// A null or too long path, a failed allocation and a failed fullPath all give nullptr.
char16_t* PathHelper::realPath(const char16_t* path) {
  if (!path || textLength(path) >= FS_MAX_PATH) return nullptr;
  char16_t* buffer = static_cast<char16_t*>(zytm_malloc(FS_MAX_PATH * sizeof(char16_t)));
  if (!buffer) return nullptr;
  if (!currentPlatform().fullPath(path, buffer, FS_MAX_PATH)) {
    zytm_free(buffer);
    return nullptr;
  }
  buffer[FS_MAX_PATH - 1] = 0;
  return buffer;
}

// Fills two parallel lists, deepest level first, with the entry's flag on each item. "C:\a\b"
// gives the prefixes "C:\a\b", "C:\a", "C:\" and the components "b", "a", "C:\". A trailing
// backslash skips this first step, so "C:\a\" starts with "C:\a" and "a".
void PathHelper::splitPath(const PathItem& entry, PathList& prefixes, PathList& components) {
  if (!entry.text()) return;
  std::u16string text(entry.text());
  bool flag = entry.flag();
  if (text.empty() || text.back() != u'\\') {
    size_t last = text.rfind(u'\\');
    prefixes.push_back(PathItem(text.c_str(), flag));
    components.push_back(
        PathItem(last == std::u16string::npos ? text.c_str() : text.c_str() + last + 1, flag));
  }
  for (;;) {
    size_t last = text.rfind(u'\\');
    // The test for 0 must come before last - 1, which would wrap around and make rfind search the
    // whole text. The loop stops when one backslash is left.
    if (last == std::u16string::npos || last == 0 || text.rfind(u'\\', last - 1) == std::u16string::npos)
      break;
    text.resize(last);
    size_t newLast = text.rfind(u'\\');
    prefixes.push_back(PathItem(text.c_str(), flag));
    components.push_back(PathItem(text.c_str() + newLast + 1, flag));
  }
  size_t last = text.rfind(u'\\');
  if (last != std::u16string::npos) {
    // The root keeps its backslash and goes into both lists, unlike the levels above it.
    text.resize(last + 1);
    prefixes.push_back(PathItem(text.c_str(), flag));
    components.push_back(PathItem(text.c_str(), flag));
  }
}

// "C:\a\b*.txt" gives "C:\a\", and a path without a wildcard comes back unchanged. The search
// starts after the first ':', so the wildcard of a drive such as "?:" does not count.
void PathHelper::parentOfPattern(const char16_t* path, std::u16string& out) {
  std::u16string text = toText(path);
  size_t colon = text.find(u':');
  size_t restStart = colon == std::u16string::npos ? 0 : colon + 1;
  size_t wildcard = text.find_first_of(u"*?", restStart);
  if (wildcard == std::u16string::npos) {
    out = text;
    return;
  }
  // A backslash at the rest's first unit is the root's own and does not end a directory name.
  size_t slash = wildcard > restStart ? text.rfind(u'\\', wildcard - 1) : std::u16string::npos;
  if (slash != std::u16string::npos && slash > restStart) {
    out = text.substr(0, slash + 1);
  } else {
    // Reached when no directory name stands before the wildcard: both "C:\*.txt" and "C:*.txt"
    // give "C:\".
    out = text.substr(0, restStart) + u"\\";
  }
}
