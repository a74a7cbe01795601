// Comparisons with and without case, and case conversion.
#include "base/text_compare.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace {

int sign(int value) {
  return (value > 0) - (value < 0);
}

struct CompareCase {
  const char16_t* a;
  const char16_t* b;
  int expected;  // exact value, not only the sign
};

TEST(CompareNoCase, DifferenceOfUnits) {
  const CompareCase cases[] = {
      {u"abc", u"ABC", 0},
      {u"abc", u"ABD", 'c' - 'd'},
      {u"abc", u"ab", 'c'},  // the unit c minus the terminator
      {u"ab", u"abc", -'c'},
      {u"Ab", u"a", 'b'},
      {u"A", u"", 'A'},  // at a terminator units count as they stand, not lowered
      {u"", u"B", -'B'},
      {u"", u"", 0},
      {u"Zeta", u"alpha", 'z' - 'a'},
  };
  for (const CompareCase& c : cases) {
    EXPECT_EQ(c.expected, compareNoCase(c.a, c.b));
  }
  const char16_t* same = u"x";
  EXPECT_EQ(0, compareNoCase(same, same));
}

TEST(CompareNoCaseN, StopsAfterNUnitsOrAtBothEnds) {
  struct Case {
    const char16_t* a;
    const char16_t* b;
    size_t n;
    int expected;
  } cases[] = {
      {u"abcX", u"ABCY", 3, 0}, {u"abcX", u"ABCY", 4, 'x' - 'y'}, {u"abc", u"xyz", 0, 0},
      {u"ab", u"AB", 10, 0},    {u"ab", u"abc", 10, -'c'},        {u"abc", u"ab", 2, 0},
      {u"", u"", 5, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.expected, compareNoCaseN(c.a, c.b, c.n)) << "n " << c.n;
  }
}

TEST(CompareN, CaseSensitiveAndNot) {
  struct Case {
    const char16_t* a;
    const char16_t* b;
    size_t n;
    bool caseSensitive;
    int expectedSign;
  } cases[] = {
      {u"abc", u"abd", 2, true, 0},  {u"abc", u"abd", 3, true, -1}, {u"abc", u"ABC", 3, true, 1},
      {u"abc", u"ABC", 3, false, 0}, {u"ab", u"abc", 5, true, -1},  {u"abc", u"abc", 100, true, 0},
      {u"\xFFFF", u"a", 1, true, 1},  // units compare unsigned
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.expectedSign, sign(compareN(c.a, c.b, c.n, c.caseSensitive)))
        << "n " << c.n << " caseSensitive " << c.caseSensitive;
  }
}

TEST(CompareText, CaseSensitiveAnswersExactlyMinusOneZeroOne) {
  const CompareCase cases[] = {
      {u"a", u"z", -1},     {u"z", u"a", 1},           {u"abc", u"abc", 0},
      {u"ab", u"abc", -1},  {u"abc", u"ab", 1},        {u"B", u"a", -1},
      {u"\xFFFF", u"a", 1}, {u"\x8000", u"\x7FFF", 1}, {u"", u"", 0},
  };
  for (const CompareCase& c : cases) {
    EXPECT_EQ(c.expected, compareText(c.a, c.b, true));
  }
  EXPECT_EQ(0, compareText(u"MiXeD", u"mixed", false));
  EXPECT_EQ('c' - 'd', compareText(u"abc", u"ABD", false));
}

TEST(CaseConversion, InPlaceAndCopy) {
  char16_t text[] = u"Mixed Case 123 \\Path_";
  toLowerInPlace(text);
  EXPECT_EQ(std::u16string(u"mixed case 123 \\path_"), text);
  toUpperInPlace(text);
  EXPECT_EQ(std::u16string(u"MIXED CASE 123 \\PATH_"), text);

  char16_t copy[32];
  for (char16_t& unit : copy) unit = u'#';
  toUpperCopy(u"abc.Exe", copy);
  EXPECT_EQ(std::u16string(u"ABC.EXE"), copy);
  EXPECT_EQ(u'#', copy[8]);  // nothing written past the terminator

  char16_t empty[] = u"";
  toLowerInPlace(empty);
  toLowerInPlace(nullptr);
  EXPECT_EQ(0, empty[0]);
}

TEST(CaseConversion, SurrogateUnitsPassUnchanged) {
  const char16_t units[] = {0xD800, 0xDBFF, 0xDC00, 0xDFFF};
  for (char16_t unit : units) {
    EXPECT_EQ(unit, lowerUnit(unit));
    EXPECT_EQ(unit, upperUnit(unit));
  }
}

// Sets a locale whose case mapping reaches beyond A..Z (the first of a few that this C library
// knows) for the life of the object, then puts the C locale back. active() is false when none of
// them exists.
class WideLocale {
 public:
  WideLocale() {
    for (const char* name : {"C.UTF-8", "English_United States.1252"}) {
      if (std::setlocale(LC_ALL, name) != nullptr) {
        active_ = true;
        break;
      }
    }
  }
  ~WideLocale() { std::setlocale(LC_ALL, "C"); }
  bool active() const { return active_; }

 private:
  bool active_ = false;
};

// Units that some locale folds (accented Latin letters, the Kelvin sign, dotted capital I, long
// s, Greek, full-width letters) fold nowhere here: the mapping is A..Z <-> a..z in every locale,
// so that every process computes the same keys and every comparison agrees with them.
TEST(CaseFolding, SameFixedMappingInEveryLocale) {
  const char16_t untouched[] = {0x00E9, 0x00C9, 0x212A, 0x0130, 0x017F,
                                0x03C3, 0x03A3, 0xFF41, 0xFF21, 0x00FF};
  for (int pass = 0; pass < 2; ++pass) {
    WideLocale locale;
    if (pass == 1 && !locale.active()) GTEST_SKIP() << "no locale beyond C in this C library";
    if (pass == 0) std::setlocale(LC_ALL, "C");
    SCOPED_TRACE(pass == 0 ? "C locale" : "wide locale");
    for (char16_t c = u'A'; c <= u'Z'; ++c) {
      EXPECT_EQ(char16_t(c + 32), lowerUnit(c));
      EXPECT_EQ(c, upperUnit(char16_t(c + 32)));
    }
    for (char16_t c : untouched) {
      EXPECT_EQ(c, lowerUnit(c)) << std::hex << unsigned(c);
      EXPECT_EQ(c, upperUnit(c)) << std::hex << unsigned(c);
    }
    char16_t text[] = u"\u00E9T\u212A";
    toUpperInPlace(text);
    EXPECT_EQ(std::u16string(u"\u00E9T\u212A"), text);
    EXPECT_NE(0, compareNoCase(u"\u00E9", u"\u00C9"));
    EXPECT_NE(0, compareNoCase(u"k", u"\u212A"));
    EXPECT_EQ(0, compareNoCase(u"\u00E9X", u"\u00E9x"));
    EXPECT_NE(0, compareText(u"\u0130", u"i", false));
  }
}

}  // namespace
