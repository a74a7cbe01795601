// Which subdirectory entries of a listing a walk enters, and which directories it lists: the
// rules the directory walker follows and the listing ahead predicts the walk's next directories
// with, so that the two cannot differ.
#pragma once

#include <cstddef>
#include <cstdint>

#include "paths/drive_helper.h"

struct DescentRules {
  bool recursive = false;              // the walk's entries are recursive: subdirectories are entered
  const PathList* excludes = nullptr;  // a subdirectory a recursive entry matches is left out
  NameRule names;                      // how the walk's paths compare (the rule of its root's volume)
};

enum class Descent {
  Enter,     // the walk enters it
  Skip,      // "." or "..", a reparse point, or a walk that is not recursive: passed over silently
  TooLong,   // its path would reach FS_MAX_PATH units: left out (and told)
  Excluded,  // an exclusion matches it: left out (and told)
};

// Judges the subdirectory entry (name, attributes) of the directory whose prefix (ending with
// a backslash) fills the first prefixLength units of path, a buffer of FS_MAX_PATH units. For
// Enter and Excluded, path then holds the subdirectory's path (prefix + name); the caller cuts
// it back to the prefix.
Descent judgeSubdirectory(const DescentRules& rules, char16_t* path, size_t prefixLength,
                          const char16_t* name, uint32_t attributes);

// Whether the walk lists a directory whose path has length units: its entries need room for a
// backslash and the terminator below FS_MAX_PATH.
bool directoryListable(size_t length);
