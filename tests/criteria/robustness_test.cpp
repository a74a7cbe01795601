// Hostile criteria texts: deep nesting, long chains, huge literals. Each must give its documented
// answer or diagnostic without exhausting the stack or memory.
#include <gtest/gtest.h>

#include <string>

#include "criteria/criteria_limits.h"
#include "criteria_test_support.h"

namespace {

// Reserving the full size avoids repeated regrowth, as some texts here run to millions of units.
std::u16string repeat(const std::u16string& part, size_t times) {
  std::u16string out;
  out.reserve(part.size() * times);
  for (size_t i = 0; i < times; ++i) out += part;
  return out;
}

// before, count letters s, after: built in place (a literal added in front of a long temporary
// string draws a false overlap warning from some releases of the standard library).
std::u16string around(const char16_t* before, size_t count, const char16_t* after) {
  std::u16string out(before);
  out.append(count, u's');
  out += after;
  return out;
}

// The log is compared whole, newline included; an empty one means that the evaluation must report
// nothing.
struct HostileCase {
  std::u16string text;
  int result;
  const char* log;
};

TEST(Robustness, NestingAndLengthLimits) {
  const size_t limit = CRITERIA_MAX_NESTING;
  const char* tooDeep = "SyntaxAnalyzer::factor - expression nested too deeply\n";
  const char* tooLong = "SyntaxAnalyzer::parse - expression too long\n";
  const HostileCase cases[] = {
      {repeat(u"(", 100000), -1, tooDeep},
      {repeat(u"(", 100000) + u"1" + repeat(u")", 100000), -1, tooDeep},
      {repeat(u"(", limit) + u"1" + repeat(u")", limit), 1, ""},
      {repeat(u"(", limit + 1) + u"1" + repeat(u")", limit + 1), -1, tooDeep},
      {repeat(u"!", 100000) + u"0", -1, tooDeep},
      {repeat(u"-", 100000) + u"1", -1, tooDeep},
      {repeat(u"!", limit) + u"0", 0, ""},
      {repeat(u"- ", limit) + u"1", 1, ""},
      {repeat(u"(1 + ", limit) + u"1" + repeat(u")", limit), int(limit) + 1, ""},
      {repeat(u"1 + ", 10000) + u"1", 10001, ""},
      {repeat(u"1 + ", 20000) + u"1", -1, tooLong},
      {repeat(u"[PATHID]==1 || ", 8000) + u"[PATHID]==2", 1, ""},
      {repeat(u"1 && ", 15000) + u"1", 1, ""},
      {repeat(u"1 < ", 15000) + u"2", 1, ""},
      {repeat(u"{\"a\"}+", CRITERIA_MAX_PATTERN_LISTS) + u"\"\" == \"\"", 0, ""},
      {repeat(u"{\"a\"}+", CRITERIA_MAX_PATTERN_LISTS + 1) + u"\"\" == \"\"", -1,
       "SyntaxAnalyzer::factor - unexpected sequence!\n"},
      {around(u"\"", CRITERIA_TEXT_LIMIT - 1, u"\" == \"\""), 0, ""},
      {around(u"\"", CRITERIA_TEXT_LIMIT, u"\" == \"\""), -1,
       "SyntaxAnalyzer::factor - unexpected sequence!\n"},
      {around(u"[F]=={\"", CRITERIA_TEXT_LIMIT, u"\"}"), -1,
       "SyntaxAnalyzer::factor - unexpected sequence!\n"},
      {std::u16string(CRITERIA_NAME_LIMIT, u'v'), -1, "SyntaxAnalyzer::factor - unexpected sequence!\n"},
      {std::u16string(CRITERIA_NAME_LIMIT - 1, u'v'), -1,
       "SyntaxAnalyzer::factor - variable specified not found!\n"},
      {repeat(u"{", 100000), -1, "SyntaxAnalyzer::factor - unexpected sequence!\n"},
      // One pattern repeated a million times, of each class.
      {u"[F]=={" + repeat(u"\"x\"", 1000000) + u"}", 0, ""},
      {u"[F]=={" + repeat(u"\"*.x\"", 800000) + u"}", 0, ""},
      {u"[F]=={" + repeat(u"\"x*\"", 800000) + u"}", 0, ""},
      {u"1 == 1" + repeat(u"\"", 100001), -1, "SyntaxAnalyzer::parse - expected operator.\n"},
  };
  FieldList record;
  addFileRecordFields(record);
  record.addField(u"F", FIELD_TEXT);
  setInt32(record, u"PATHID", 2);
  for (const HostileCase& c : cases) {
    SCOPED_TRACE(narrow(c.text.substr(0, 40)) + "... (" + std::to_string(c.text.size()) + " units)");
    HostLogCapture capture;
    CriteriaEvaluator evaluator(c.text.c_str());
    EXPECT_EQ(evaluator.evaluate(&record, nullptr, false), c.result);
    EXPECT_EQ(capture.text(), c.log);
    // A compiled text walks as deep as it parsed.
    if (c.result != -1) {
      EXPECT_EQ(evaluator.evaluate(&record, nullptr, false), c.result);
      EXPECT_EQ(evaluator.evaluate(&record, nullptr, true), c.result);
    }
  }
}

// Every prefix of a sound text, and every text with one unit changed, gives a result or a
// diagnostic, and a tree walk of a compiled one agrees with the first evaluation.
TEST(Robustness, PrefixesAndSingleUnitChanges) {
  const std::u16string text =
      u"[PATHID]==5 && ([FILENAME]=={\"*.exe\", \"a?c\"} || -[SIZE] / 2 <= \"x\" + [MD5]) && !(1.5 | 3)";
  const char16_t replacements[] = {u'(', u')', u'"', u'{', u'}', u'[', u']',
                                   u'!', u'-', u' ', u'0', u'a', u'*', u'\t'};
  FieldList record;
  addFileRecordFields(record);
  // PATHID 5 satisfies the first comparison and "abc" fits "a?c", so a walk of the sound text is
  // not cut short at its first "&&".
  setInt32(record, u"PATHID", 5);
  setText(record, u"FILENAME", u"abc");
  HostLogCapture capture;
  // Both calls use one evaluator, so the second walks the tree if the first compiled the text.
  // Once the first call gives a result, the second must repeat it; after -1 the second answer is
  // left open.
  auto check = [&](const std::u16string& t) {
    CriteriaEvaluator first(t.c_str());
    int a = first.evaluate(&record, nullptr, false);
    int b = first.evaluate(&record, nullptr, false);
    EXPECT_TRUE(a == b || a == -1) << narrow(t);
  };
  // The bound is inclusive, so the check covers the empty text at n = 0 and the whole text at the
  // end.
  for (size_t n = 0; n <= text.size(); ++n) check(text.substr(0, n));
  for (size_t i = 0; i < text.size(); ++i) {
    for (char16_t r : replacements) {
      // Each change starts from a new copy, so exactly one position is replaced at a time. Where
      // the replacement equals the unit already there, the sound text is simply checked again.
      std::u16string t = text;
      t[i] = r;
      check(t);
    }
  }
}

}  // namespace
