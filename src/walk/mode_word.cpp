// The mode word of a listed file, from its attribute bits and names.
#include "walk/mode_word.h"

#include "base/text_basic.h"
#include "base/wildcard.h"
#include "platform/platform.h"

namespace {

// The name the executable test looks at: the long name, or the short name when the long name
// is empty. Never null.
const char16_t* executableTestName(const char16_t* longName, const char16_t* shortName) {
  if (longName != nullptr && longName[0] != 0) return longName;
  return shortName != nullptr ? shortName : u"";
}

// Whether name matches "*.EXE" or "*.COM" without regard to case. A star followed by four
// literal units matches exactly when the last four units match them, so only that tail is
// compared (with the same unit comparison as the whole pattern would use).
bool hasExecutableExtension(const char16_t* name) {
  size_t length = textLength(name);
  if (length < 4) return false;
  const char16_t* tail = name + length - 4;
  return matchWildcard(u".EXE", tail, false) || matchWildcard(u".COM", tail, false);
}

}  // namespace

uint32_t listingModeWord(uint32_t attributes, const char16_t* longName, const char16_t* shortName) {
  uint32_t mode = 0;
  if (attributes & FS_ATTR_SYSTEM) mode |= MODE_SYSTEM;
  if (attributes & FS_ATTR_DIRECTORY) mode |= MODE_DIRECTORY;
  if (mode == 0) mode = MODE_REGULAR;
  const bool readOnly = (attributes & FS_ATTR_READONLY) != 0;
  if (readOnly) mode |= MODE_READ_ONLY;
  if (attributes & FS_ATTR_HIDDEN) mode |= MODE_HIDDEN;
  if (!readOnly) mode |= MODE_WRITABLE;
  mode |= MODE_READABLE;
  const char16_t* name = executableTestName(longName, shortName);
  if (hasExecutableExtension(name)) mode |= MODE_EXECUTABLE;
  return mode;
}
