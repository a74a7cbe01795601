// The compiled form of a pattern list.
#include "criteria/pattern_set.h"

#include <new>

#include "base/text_utils.h"
#include "platform/name_rules.h"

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
    if (i > start) classify(content + start, i - start);
    if (i < length) ++i;  // past the closing quote
  }
}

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
    if (length - 1 > longestSuffix_) longestSuffix_ = length - 1;
    suffix_.push_back(text.substr(1));
    flags_ |= HAS_SUFFIX;
  } else if (oneStar && firstWildcard == length - 1 && length - 1 < LENGTH_TABLE_SIZE) {
    lengthTable_[length - 1] |= HAS_PREFIX;
    if (length - 1 > longestPrefix_) longestPrefix_ = length - 1;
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
  // Patterns and tested texts are both folded (or both kept), so they are compared as they
  // stand: the same answer as a comparison that folds them again, without folding twice.
  return set && set->fill(strings, true);
}

bool PatternSet::compilePatterns(bool caseSensitive) {
  caseSensitive_ = caseSensitive ? 1 : 0;
  if (!caseSensitive) {
    for (std::vector<std::u16string>* list : {&exact_, &suffix_, &prefix_, &general_})
      for (std::u16string& s : *list) foldForMatch(s.data(), s.size(), s.data());
  }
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
  // The sets compare units as they stand, so the hash of each suffix and prefix follows from
  // the next shorter one: h(text[i..n)) = spread(text[i]) * 2^(n-1-i) + h(text[i+1..n)), and
  // h(text[0..k)) = spread(text[k-1]) + 2 * h(text[0..k-1)).
  if (flags_ & HAS_SUFFIX) {
    // Suffixes from the longest to the shortest that a pattern has (below the table's size).
    size_t first = n > longestSuffix_ ? n - longestSuffix_ : 0;
    uint32_t hashes[LENGTH_TABLE_SIZE];  // hashes[L] is the hash of the suffix of L units
    uint32_t h = 0;
    hashes[0] = 0;
    for (size_t L = 1; L <= n - first; ++L) {
      size_t shift = L - 1;
      h += shift < 32 ? StringHashSet::spread(text[n - L] & 0xFF) << shift : 0;
      hashes[L] = h;
    }
    for (size_t i = first; i < n; ++i) {
      size_t L = n - i;
      if ((lengthTable_[L] & HAS_SUFFIX) && suffixSet_->containsHashed(text + i, L, hashes[L])) return true;
    }
  }
  if (flags_ & HAS_PREFIX) {
    size_t last = n < longestPrefix_ ? n : longestPrefix_;
    uint32_t h = 0;
    for (size_t k = 1; k <= last; ++k) {
      h = StringHashSet::spread(text[k - 1] & 0xFF) + 2 * h;
      if ((lengthTable_[k] & HAS_PREFIX) && prefixSet_->containsHashed(text, k, h)) return true;
    }
  }
  if (flags_ & HAS_GENERAL) {
    // The wildcard match of the patterns against the text, both folded or both as given.
    for (const std::u16string& pattern : general_)
      if (matchPattern(pattern.c_str(), text, true)) return true;
  }
  return false;
}

bool PatternSet::match(const char16_t* text) const {
  return match(text, textLength(text));
}

void PatternSet::foldForMatch(const char16_t* text, size_t length, char16_t* out) {
  NameRule fold = systemNameFold();
  for (size_t i = 0; i < length; ++i) out[i] = fold.fold(text[i]);
}
