// The version text, handed in by the build.
#include "base/version.h"

#ifndef FS_VERSION_TEXT
#error "the build names the version (FS_VERSION_TEXT)"
#endif

const char* fsVersionText() {
  return FS_VERSION_TEXT;
}
