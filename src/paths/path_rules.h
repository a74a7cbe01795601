// The name rule of every drive letter, for the path lists of a walk or an extraction, which may
// span drives: a path "X:\..." is compared under the rule of X's volume, any other path (no
// drive letter) under the build's usual rule.
#pragma once

#include "base/name_rule.h"
#include "paths/drive_entry.h"

class PathRules {
 public:
  // Every letter with the build's usual rule (platform/name_rules.h defaultNameRule).
  PathRules();
  // The rule of each drive of drives that has a letter; other letters as above.
  explicit PathRules(const DriveList& drives);

  // The rule of drive's letter becomes rule; a drive text without a letter changes nothing.
  void set(const char16_t* drive, NameRule rule);
  // The rule that path's names compare by.
  NameRule of(const char16_t* path) const;

 private:
  static constexpr int LETTERS = 26;
  NameRule fallback_;
  NameRule byLetter_[LETTERS];
};
