// Path identity: names compared and keyed under a volume's rule.
#include "base/name_rule.h"

// Under a folding rule "ab" equals "AB" but not "abc": there a's 0 meets 'c' and the folded units
// differ, so neither text is read past its end.
bool sameName(NameRule rule, const char16_t* a, const char16_t* b) {
  if (a == b) return true;
  for (;; ++a, ++b) {
    if (*a != *b && rule.fold(*a) != rule.fold(*b)) return false;
    if (*a == 0) return true;
  }
}

bool sameNameN(NameRule rule, const char16_t* a, const char16_t* b, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    if (a[i] != b[i] && rule.fold(a[i]) != rule.fold(b[i])) return false;
    if (a[i] == 0) return true;
  }
  return true;
}

// The lower folded unit sorts first: "a" precedes "B" under lettersAToZ (0x41 < 0x42) but follows
// it under the exact rule (0x61 > 0x42).
int compareNames(NameRule rule, const char16_t* a, const char16_t* b) {
  for (;; ++a, ++b) {
    char16_t x = rule.fold(*a), y = rule.fold(*b);
    if (x != y) return x < y ? -1 : 1;
    if (x == 0) return 0;
  }
}

std::u16string nameKey(NameRule rule, const char16_t* name) {
  std::u16string key;
  // A null name gets the same key as an empty one.
  if (!name) return key;
  for (; *name != 0; ++name) key += rule.fold(*name);
  return key;
}

void foldName(NameRule rule, const char16_t* name, size_t length, char16_t* key) {
  for (size_t i = 0; i < length; ++i) key[i] = rule.fold(name[i]);
  key[length] = 0;
}
