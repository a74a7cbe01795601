// The byte test of stored names against exact and suffix patterns.
#include "criteria/name_prefilter.h"

#include <cstring>

#include "criteria/criteria_evaluator.h"
#include "criteria/pattern_set.h"
#include "record/field_list.h"

namespace {

// The pattern's units as bytes when each is ASCII other than 0 (the set holds them lowered).
bool asciiPattern(const std::u16string& pattern, std::string* bytes) {
  bytes->clear();
  for (char16_t unit : pattern) {
    if (unit == 0 || unit >= 0x80) return false;
    bytes->push_back(char(unit));
  }
  return true;
}

bool takePatterns(const std::vector<std::u16string>& patterns, std::vector<std::string>* out) {
  std::string bytes;
  for (const std::u16string& pattern : patterns) {
    if (!asciiPattern(pattern, &bytes)) return false;
    out->push_back(bytes);
  }
  return true;
}

}  // namespace

bool NamePrefilter::prepare(const CriteriaEvaluator& evaluator, const FieldList& fields) {
  usable_ = false;
  exact_.clear();
  suffixes_.clear();
  const char16_t* name = nullptr;
  size_t nameLength = 0;
  const PatternSet* set = evaluator.patternListTest(&name, &nameLength);
  if (set == nullptr || !set->built() || set->matchAll()) return false;
  if ((set->flags() & ~uint32_t(PatternSet::HAS_EXACT | PatternSet::HAS_SUFFIX)) != 0) return false;
  if (set->exactPatterns().size() + set->suffixPatterns().size() > MAX_PATTERNS) return false;
  // The field is found as the criteria find it: the first of the name (one without a 0 unit).
  if (std::char_traits<char16_t>::length(name) != nameLength) return false;
  int index = fields.indexOf(name);
  if (index < 0 || fields.fieldAt(uint32_t(index))->type() != FIELD_TEXT) return false;
  if (!takePatterns(set->exactPatterns(), &exact_) || !takePatterns(set->suffixPatterns(), &suffixes_))
    return false;
  fieldIndex_ = uint32_t(index);
  usable_ = true;
  return true;
}

bool NamePrefilter::mayMatch(const uint8_t* utf8, size_t length, bool isNull) const {
  if (!usable_ || isNull || length >= MAX_NAME_BYTES) return true;
  char lowered[MAX_NAME_BYTES];
  uint8_t outside = 0;  // a byte of 0 or above 127 makes the name one the criteria judge
  for (size_t i = 0; i < length; ++i) {
    uint8_t b = utf8[i];
    outside |= uint8_t((b == 0) | (b >> 7));
    lowered[i] = char(b >= 'A' && b <= 'Z' ? b + ('a' - 'A') : b);
  }
  if (outside) return true;
  for (const std::string& exact : exact_)
    if (exact.size() == length && std::memcmp(exact.data(), lowered, length) == 0) return true;
  for (const std::string& suffix : suffixes_) {
    size_t n = suffix.size();
    if (n <= length && std::memcmp(suffix.data(), lowered + length - n, n) == 0) return true;
  }
  return false;
}
