// A shared open directory: the walk, its listings and the threads that list ahead of it each keep
// a reference to the directories they open below, and the last reference closes it through the
// platform that opened it.
#pragma once

#include <memory>

#include "platform/platform.h"

using DirectoryHandle = std::shared_ptr<FsDirectory>;

// Takes ownership of directory, opened by platform (null gives an empty handle).
inline DirectoryHandle shareDirectory(Platform& platform, FsDirectory* directory) {
  if (directory == nullptr) return DirectoryHandle();
  Platform* opener = &platform;
  return DirectoryHandle(directory, [opener](FsDirectory* open) { opener->closeDirectory(open); });
}
