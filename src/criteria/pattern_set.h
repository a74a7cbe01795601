// The compiled form of a pattern list: quoted wildcard patterns sorted into exact names,
// suffixes ("*.exe"), prefixes ("setup*") and general patterns, with hash sets for the first three.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "criteria/string_hash_set.h"

class PatternSet {
 public:
  enum Flags : uint32_t { HAS_EXACT = 1, HAS_SUFFIX = 2, HAS_PREFIX = 4, HAS_GENERAL = 8 };
  // Literal lengths the length table covers; longer exact, suffix and prefix patterns are kept
  // as general patterns, which match them just as well, one by one.
  static constexpr size_t LENGTH_TABLE_SIZE = 4096;

  // Adds the patterns of a pattern list's content (the text between the braces): every run in
  // double quotes is one pattern (an unclosed quote takes the rest), characters outside quotes
  // are ignored, empty patterns are skipped, and after a lone "*" nothing more is added.
  void addPatterns(const char16_t* content, size_t length);
  // Without caseSensitive, folds every pattern by the system's fold (platform/name_rules.h, the
  // fold of names without case); with it, keeps them as they are. Then builds the hash sets of
  // the classes present and marks the set usable. False when memory runs out; the set then
  // matches nothing.
  bool compilePatterns(bool caseSensitive);
  // The set to match with in an evaluation's mode: exact, the form given here (compiled with
  // caseSensitive), when there is one; this set otherwise.
  void setExactForm(std::unique_ptr<PatternSet> exact) { exactForm_ = std::move(exact); }
  const PatternSet& form(bool caseSensitive) const {
    return caseSensitive && exactForm_ ? *exactForm_ : *this;
  }

  // True when the text matches a pattern, units compared as they stand: a set compiled without
  // caseSensitive holds folded patterns and is given texts folded by the caller (foldForMatch).
  // A set not yet compiled matches nothing; one holding a lone "*" matches everything.
  bool match(const char16_t* text, size_t length) const;
  bool match(const char16_t* text) const;
  // The units of text as a set compiled without caseSensitive compares them: folded by the
  // system's fold into out (length units).
  static void foldForMatch(const char16_t* text, size_t length, char16_t* out);

  uint32_t flags() const { return flags_; }
  bool built() const { return built_ != 0; }
  bool matchAll() const { return matchAll_ != 0; }
  bool caseSensitive() const { return caseSensitive_ != 0; }
  // Bits of the length table entry for n units (0 for n past the table).
  uint8_t lengthBits(size_t n) const { return n < LENGTH_TABLE_SIZE ? lengthTable_[n] : 0; }
  const std::vector<std::u16string>& exactPatterns() const { return exact_; }
  const std::vector<std::u16string>& suffixPatterns() const { return suffix_; }
  const std::vector<std::u16string>& prefixPatterns() const { return prefix_; }
  const std::vector<std::u16string>& generalPatterns() const { return general_; }

 private:
  void classify(const char16_t* pattern, size_t length);
  bool buildSet(std::unique_ptr<StringHashSet>& set, const std::vector<std::u16string>& list);

  uint32_t flags_ = 0;
  uint8_t caseSensitive_ = 0;
  uint8_t built_ = 0;
  uint8_t matchAll_ = 0;
  uint8_t lengthTable_[LENGTH_TABLE_SIZE] = {};
  size_t longestSuffix_ = 0;  // literal units of the longest suffix and prefix pattern
  size_t longestPrefix_ = 0;
  std::vector<std::u16string> exact_, suffix_, prefix_, general_;
  std::unique_ptr<StringHashSet> exactSet_, suffixSet_, prefixSet_;
  std::unique_ptr<PatternSet> exactForm_;
};
