// Path identity: whether two names are the same name on a volume. A volume either compares names
// exactly, unit by unit (the native build's usual file systems), or without regard to case,
// each UTF-16 unit folded by one upper-case mapping (Windows over all of Unicode, a FAT or
// case-folding volume natively). The platform layer says which rule a volume has and supplies
// the mapping (platform/name_rules.h); this file holds the rule as a small value and the
// comparisons every layer makes with it, so that lookups, index keys and matchers agree.
//
// Folding is unit by unit and never changes a text's length: a name's key is its folded units.
// ASCII units fold A to Z inline; every other unit goes through the mapping. So a byte-level
// test that folds only ASCII answers as the full rule does for names that are ASCII in the part
// it compares, and must hand any other name to these functions.
#pragma once

#include <cstddef>
#include <string>

// The upper-case mapping of one UTF-16 unit (a surrogate maps to itself).
using UnitUpcase = char16_t (*)(char16_t unit);

class NameRule {
 public:
  // Exact comparison.
  constexpr NameRule() = default;
  static constexpr NameRule exact() { return NameRule(); }
  // Comparison without case through upcase (null: exact).
  static constexpr NameRule folding(UnitUpcase upcase) { return NameRule(upcase); }
  // Comparison that folds the letters A to Z alone: the rule of drive letters ("c:" is "C:"
  // on every volume).
  static constexpr NameRule lettersAToZ() { return NameRule(keepUnit); }

  bool folds() const { return upcase_ != nullptr; }
  // The unit's key: itself under the exact rule, its upper-case form otherwise.
  char16_t fold(char16_t unit) const {
    if (!upcase_) return unit;
    if (unit < 0x80) return unit >= u'a' && unit <= u'z' ? char16_t(unit - (u'a' - u'A')) : unit;
    return upcase_(unit);
  }
  bool operator==(const NameRule& other) const { return upcase_ == other.upcase_; }
  bool operator!=(const NameRule& other) const { return upcase_ != other.upcase_; }

 private:
  constexpr explicit NameRule(UnitUpcase upcase) : upcase_(upcase) {}
  static char16_t keepUnit(char16_t unit) { return unit; }
  UnitUpcase upcase_ = nullptr;
};

// Whether a and b (null-terminated) are the same name under rule.
bool sameName(NameRule rule, const char16_t* a, const char16_t* b);
// Whether the first n units of a and b are the same under rule (both may end before n units,
// at the same place).
bool sameNameN(NameRule rule, const char16_t* a, const char16_t* b, size_t n);
// The order of a and b by their folded units (unsigned): negative, 0 or positive.
int compareNames(NameRule rule, const char16_t* a, const char16_t* b);
// The key of name under rule: its folded units. Two names are the same exactly when their keys
// are equal.
std::u16string nameKey(NameRule rule, const char16_t* name);
// The key of the first length units of name into key, which holds length + 1 units (terminated).
void foldName(NameRule rule, const char16_t* name, size_t length, char16_t* key);
