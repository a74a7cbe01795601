// The compiled form of a pattern list.
#include "fscommon/syntaxanalyzer/pattern_set.h"

#include <new>

#include "fscommon/text/text_utils.h"

// Splits a list of quoted patterns, sorts them by shape into exact, suffix, prefix and general
// ones, and tests texts against the result. Patterns are added first, then compiled into hash
// sets, and until that succeeds every match answers false. A table of the lengths in use lets a
// match skip hash lookups that cannot succeed. A lone star ends the parsing, since no further
// pattern could change the answer.
void PatternSet::addPatterns(const char16_t* content, size_t length) {
  if (content == nullptr) return;
  size_t i = 0;
  while (i < length && !matchAll_) {
    if (content[i] != u'"') {
      ++i;
      continue;
    }
    size_t start = ++i;
    while (i < length && content[i] != u'"') ++i;
    // An empty pair of quotes adds nothing; a pattern without its closing quote runs to the end of
    // the content and still counts.
    if (i > start) classify(content + start, i - start);
    if (i < length) ++i;  // past the closing quote
  }
}

// Stores the pattern without its star where one hash lookup can decide it: "*.exe" becomes the
// suffix ".exe" under length 4, "ab*" the prefix "ab" under length 2. Shapes such as "a?c" or
// "a*b", and texts too long for the length table, go to the general list.
void PatternSet::classify(const char16_t* pattern, size_t length) {
  size_t wildcards = 0;
  size_t firstWildcard = length;
  for (size_t i = 0; i < length; ++i) {
    if (pattern[i] == u'*' || pattern[i] == u'?') {
      if (wildcards++ == 0) firstWildcard = i;
    }
  }
  std::u16string text(pattern, length);
  bool oneStar = wildcards == 1 && pattern[firstWildcard] == u'*';
  if (wildcards == 0 && length < LENGTH_TABLE_SIZE) {
    lengthTable_[length] |= HAS_EXACT;
    exact_.push_back(std::move(text));
    flags_ |= HAS_EXACT;
  } else if (oneStar && firstWildcard == 0 && length == 1) {
    matchAll_ = 1;
  } else if (oneStar && firstWildcard == 0 && length - 1 < LENGTH_TABLE_SIZE) {
    lengthTable_[length - 1] |= HAS_SUFFIX;
    suffix_.push_back(text.substr(1));
    flags_ |= HAS_SUFFIX;
  } else if (oneStar && firstWildcard == length - 1 && length - 1 < LENGTH_TABLE_SIZE) {
    lengthTable_[length - 1] |= HAS_PREFIX;
    text.pop_back();
    prefix_.push_back(std::move(text));
    flags_ |= HAS_PREFIX;
  } else {
    general_.push_back(std::move(text));
    flags_ |= HAS_GENERAL;
  }
}

bool PatternSet::buildSet(std::unique_ptr<StringHashSet>& set, const std::vector<std::u16string>& list) {
  std::vector<const char16_t*> strings;
  strings.reserve(list.size());
  for (const std::u16string& s : list) strings.push_back(s.c_str());
  set.reset(new (std::nothrow) StringHashSet());
  return set && set->fill(strings, caseSensitive_ != 0);
}

bool PatternSet::compilePatterns(bool caseSensitive) {
  caseSensitive_ = caseSensitive ? 1 : 0;
  for (std::vector<std::u16string>* list : {&exact_, &suffix_, &prefix_, &general_})
    for (std::u16string& s : *list) toLowerInPlace(&s[0]);
  // After one failure the remaining sets are not built; built_ then stays 0, which keeps match
  // from dereferencing a missing set.
  bool ok = true;
  if (flags_ & HAS_EXACT) ok = ok && buildSet(exactSet_, exact_);
  if (flags_ & HAS_SUFFIX) ok = ok && buildSet(suffixSet_, suffix_);
  if (flags_ & HAS_PREFIX) ok = ok && buildSet(prefixSet_, prefix_);
  built_ = ok ? 1 : 0;
  return ok;
}

bool PatternSet::match(const char16_t* text, size_t n) const {
  if (!built_ || text == nullptr) return false;
  if (matchAll_) return true;
  if ((flags_ & HAS_EXACT) && (lengthBits(n) & HAS_EXACT) && exactSet_->contains(text, n)) return true;
  if (flags_ & HAS_SUFFIX) {
    // Suffixes from the longest to the shortest; the table has no entry past its size.
    size_t i = n >= LENGTH_TABLE_SIZE ? n - LENGTH_TABLE_SIZE + 1 : 0;
    // For "setup.exe", n is 9 and the tail at i = 5 is ".exe", looked up only if some suffix has
    // length 4.
    for (; i < n; ++i)
      if ((lengthTable_[n - i] & HAS_SUFFIX) && suffixSet_->contains(text + i, n - i)) return true;
  }
  if (flags_ & HAS_PREFIX) {
    // Caps k at the table's last index; classify stores no longer prefix.
    size_t last = n < LENGTH_TABLE_SIZE ? n : LENGTH_TABLE_SIZE - 1;
    for (size_t k = 1; k <= last; ++k)
      if ((lengthTable_[k] & HAS_PREFIX) && prefixSet_->contains(text, k)) return true;
  }
  if (flags_ & HAS_GENERAL) {
    for (const std::u16string& pattern : general_)
      if (matchPattern(pattern.c_str(), text, false)) return true;
  }
  return false;
}

bool PatternSet::match(const char16_t* text) const {
  return match(text, textLength(text));
}
