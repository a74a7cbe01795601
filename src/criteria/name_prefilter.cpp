// The byte test of stored names against exact and suffix patterns.
#include "criteria/name_prefilter.h"

#include <cstring>

#include "criteria/criteria_evaluator.h"
#include "criteria/pattern_set.h"
#include "record/field_list.h"

namespace {

// The pattern's units as bytes when each is ASCII other than 0. The set given is the one that
// ignores case, so its patterns are folded (upper-cased); its answers hold every name the exact
// form would select too, so the test rules out no name in either case mode.
bool asciiPattern(const std::u16string& pattern, std::string* bytes) {
  bytes->clear();
  for (char16_t unit : pattern) {
    if (unit == 0 || unit >= 0x80) return false;
    bytes->push_back(char(unit));
  }
  return true;
}

// Whether every byte is 1..127, eight at a time: a byte of 0 or above 127 makes the name one the
// criteria judge (the decoder stops at a 0 and reads a byte above 127 with the bytes after it).
bool plainAscii(const uint8_t* bytes, size_t length) {
  const uint64_t ones = 0x0101010101010101ull, tops = 0x8080808080808080ull;
  size_t i = 0;
  for (; i + 8 <= length; i += 8) {
    uint64_t word = 0;
    std::memcpy(&word, bytes + i, 8);
    if ((word & tops) != 0 || ((word - ones) & ~word & tops) != 0) return false;
  }
  for (; i < length; ++i)
    if (bytes[i] == 0 || bytes[i] >= 0x80) return false;
  return true;
}

// Whether the n bytes, a..z folded to A..Z (the fold of every ASCII unit), are the folded
// pattern bytes.
inline bool foldedEqual(const uint8_t* bytes, const char* folded, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    uint8_t b = bytes[i];
    if (b >= 'a' && b <= 'z') b = uint8_t(b - ('a' - 'A'));
    if (b != uint8_t(folded[i])) return false;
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
  if (!usable_ || isNull || length >= MAX_NAME_BYTES || !plainAscii(utf8, length)) return true;
  for (const std::string& exact : exact_)
    if (exact.size() == length && foldedEqual(utf8, exact.data(), length)) return true;
  for (const std::string& suffix : suffixes_) {
    size_t n = suffix.size();
    if (n <= length && foldedEqual(utf8 + length - n, suffix.data(), n)) return true;
  }
  return false;
}
