// The rules by which a walk goes down a tree.
#include "walk/descent_rules.h"

#include <cstring>

#include "base/text_basic.h"
#include "paths/path_helper.h"
#include "platform/platform.h"

namespace {

bool isDotName(const char16_t* name) {
  return name[0] == u'.' && (name[1] == 0 || (name[1] == u'.' && name[2] == 0));
}

}  // namespace

Descent judgeSubdirectory(const DescentRules& rules, char16_t* path, size_t prefixLength,
                          const char16_t* name, uint32_t attributes) {
  if (isDotName(name) || (attributes & FS_ATTR_REPARSE_POINT) || !rules.recursive) return Descent::Skip;
  size_t nameLength = textLength(name);
  // A sum of FS_MAX_PATH - 1 still passes, since the terminator then takes the buffer's last unit.
  if (prefixLength + nameLength >= FS_MAX_PATH) return Descent::TooLong;
  // Copies the terminator too, because the exclusion match below reads path as a whole string.
  std::memcpy(path + prefixLength, name, (nameLength + 1) * sizeof(char16_t));
  if (rules.excludes != nullptr && !rules.excludes->empty() &&
      PathHelper::matchPathList(path, *rules.excludes, rules.names, true))
    return Descent::Excluded;
  return Descent::Enter;
}

bool directoryListable(size_t length) {
  // A path of FS_MAX_PATH - 3 units is the longest listed; one or two units more can still be
  // entered but not listed.
  return length + 2 < FS_MAX_PATH;
}
