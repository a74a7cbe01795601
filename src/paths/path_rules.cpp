// The name rule of every drive letter.
#include "paths/path_rules.h"

namespace {

// The index 0..25 of a path's drive letter, or -1 when the path does not begin with one.
int letterIndex(const char16_t* path) {
  if (!path || path[0] == 0 || path[1] != u':') return -1;
  char16_t letter = path[0];
  if (letter >= u'a' && letter <= u'z') return letter - u'a';
  if (letter >= u'A' && letter <= u'Z') return letter - u'A';
  return -1;
}

}  // namespace

PathRules::PathRules() : fallback_(defaultNameRule()) {
  for (NameRule& rule : byLetter_) rule = fallback_;
}

PathRules::PathRules(const DriveList& drives) : PathRules() {
  for (const DriveEntry& drive : drives) set(drive.drive(), drive.names);
}

void PathRules::set(const char16_t* drive, NameRule rule) {
  int index = letterIndex(drive);
  if (index >= 0) byLetter_[index] = rule;
}

NameRule PathRules::of(const char16_t* path) const {
  int index = letterIndex(path);
  return index >= 0 ? byLetter_[index] : fallback_;
}
