// A test of a stored name's UTF-8 bytes, before the record is decoded, that rules out most files
// of criteria such as «[FILENAME]=={"*.exe","*.dll"}»: when the criteria are one text field
// compared by "==" with a pattern list of exact names and "*" + suffix patterns, all plain ASCII,
// a name whose bytes are plain ASCII matches only if its bytes, with A..Z folded to a..z, equal
// an exact pattern or end with a suffix. The test only rules out: every name it lets through,
// and every name it cannot judge (a byte outside 1..127, a null or long value), is decided by
// the criteria themselves, so the answer stays theirs whatever case rule they follow. Folding
// only ASCII letters lets through at least what any fold of the full matcher would select from
// an ASCII name, as no ASCII name folds to another under a wider rule.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class CriteriaEvaluator;
class FieldList;

class NamePrefilter {
 public:
  // Patterns beyond this many leave the test to the pattern set's hash lookups.
  static constexpr size_t MAX_PATTERNS = 16;
  // Names of this many bytes or more are judged by the criteria (whose quick pattern test
  // takes shorter texts only, so their diagnostics stay the same).
  static constexpr size_t MAX_NAME_BYTES = 256;

  // Takes the shape of evaluator's criteria, parsed against fields (the record buffer the
  // walk reads into). False, and the test unusable, when they do not have that shape.
  bool prepare(const CriteriaEvaluator& evaluator, const FieldList& fields);
  bool usable() const { return usable_; }
  // The position in the record of the field the criteria test.
  uint32_t fieldIndex() const { return fieldIndex_; }
  // False only when the stored value (utf8[0..length), null or not) cannot meet the criteria.
  bool mayMatch(const uint8_t* utf8, size_t length, bool isNull) const;

 private:
  bool usable_ = false;
  uint32_t fieldIndex_ = 0;
  std::vector<std::string> exact_, suffixes_;  // folded (upper-case) ASCII bytes
};
