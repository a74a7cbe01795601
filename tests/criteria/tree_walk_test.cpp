// The tree walk against the first evaluation over many records: same results, short-circuits,
// cached pattern-list operands, and index keys that every match satisfies.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "criteria_test_support.h"

namespace {

const char16_t* const NAMES[] = {u"readme.txt",
                                 u"README.TXT",
                                 u"setup.exe",
                                 u"Setup1.EXE",
                                 u"a.txt",
                                 u"abc",
                                 u"aXc",
                                 u"notes",
                                 u"x.exe.bak",
                                 u"",
                                 u"*.txt",
                                 u"a?c",
                                 u"LongName_with_more_than_a_few_characters_in_it.dat"};

const char16_t* const CRITERIA[] = {
    u"[PATHID]==pathid && [FILENAME]==filename",
    u"[PATHID]==pathid && ([FILENAME]==filename || [SHORTFILENAME]==shortfilename)",
    u"[FILENAME]=={\"*.EXE\", \"setup*\", \"readme.txt\", \"a?c\"}",
    u"[FILENAME]!={\"*.txt\"} && [SIZE] > 100",
    u"[FILENAME]==\"*.txt\" || [SIZE] / 3 == 7",
    u"[PATHID]==3 && [FILENAME]==\"a*\"",
    u"[FILENAME] + [SHORTFILENAME] >= \"m\"",
    u"[ATTR] & 8192 && !([ATTR] & 1) || [SIZE] < 10",
    u"-[SIZE] * 2 + [PATHID] > -500",
    u"[PATHID] == 1 || [PATHID] == 2 || [PATHID] == 4 || [FILENAME] == \"abc\"",
    u"([PATHID]==1 || [PATHID]==2) && [SIZE]==50",
    u"[SIZE]==50 && ([PATHID]==1 || [PATHID]==2)",
    u"[FILENAME]==\"readme.txt\"",
    u"[SHORTFILENAME]=={\"*~1.*\"} == ([SIZE] > 200)",
    u"[PATHID]==2 && [SIZE]==50 && [FILENAME]=={\"*\"}",
    // Texts whose equality must not become an index key.
    u"-[SIZE]==-50",
    u"([PATHID]==1) == 0 && [SIZE] < 300",
    u"[FILENAME]+\"x\"==\"abcx\"",
    // One field against a pattern list, which the walk answers directly.
    u"[FILENAME]!={\"*.txt\", \"A?C\"}",
    u"[SHORTFILENAME]=={\"README*\", \"*~1.txt\"}",
};

struct World {
  FieldList record;
  FieldList variables;
};

void randomize(World& w, std::mt19937& rng) {
  auto pick = [&](size_t n) { return size_t(rng() % n); };
  const size_t n = sizeof(NAMES) / sizeof(NAMES[0]);
  setText(w.record, u"FILENAME", NAMES[pick(n)]);
  std::u16string shortName = std::u16string(NAMES[pick(n)]).substr(0, 6) + u"~1.TXT";
  setText(w.record, u"SHORTFILENAME", shortName.c_str());
  setInt64(w.record, u"SIZE", int64_t(pick(400)));
  if (pick(4) == 0) setInt64(w.record, u"SIZE", 50);
  setInt32(w.record, u"ATTR", pick(2) ? 0x2000 : 0x0011);
  setInt32(w.record, u"PATHID", int32_t(pick(5)));
  setInt32(w.variables, u"pathid", int32_t(pick(5)));
  setText(w.variables, u"filename", NAMES[pick(n)]);
  setText(w.variables, u"shortfilename", NAMES[pick(n)]);
}

// Case folding as the criteria apply it in every locale: A..Z to a..z, nothing else.
char16_t lowerLetter(char16_t c) {
  return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c;
}

// The value of the key's field in the record, as the criteria read it.
bool recordSatisfiesKey(const FieldList& record, const CriteriaValue& key) {
  const Field* f = record.findField(key.name.c_str());
  if (f == nullptr) return false;
  if (key.type == CriteriaValue::NUMERIC) {
    int64_t v = f->type() == FIELD_INT64 ? f->getInt64() : int64_t(uint32_t(f->getInt32()));
    return v == key.num;
  }
  std::u16string a = f->getText() ? f->getText() : u"", b = key.text.c_str();
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (lowerLetter(a[i]) != lowerLetter(b[i])) return false;
  return true;
}

TEST(TreeWalk, AgreesWithTheFirstEvaluationOverManyRecords) {
  std::mt19937 rng(12345);
  World w;
  addFileRecordFields(w.record);
  addDefaultVariables(w.variables);
  for (const char16_t* text : CRITERIA) {
    SCOPED_TRACE(narrow(text));
    CriteriaEvaluator compiled(text);
    compiled.setRecordFields(&w.record);
    compiled.setVariables(&w.variables);
    randomize(w, rng);
    const CriteriaValue* key = compiled.getIndexKey();
    int matches = 0;
    for (int i = 0; i < 2000; ++i) {
      randomize(w, rng);
      bool caseSensitive = (i % 3) == 0;
      CriteriaEvaluator fresh(text);
      int expected = fresh.evaluate(&w.record, &w.variables, caseSensitive);
      ASSERT_NE(expected, -1);
      int walked = compiled.evaluate(nullptr, nullptr, caseSensitive);
      ASSERT_EQ(walked, expected) << "record " << i << " "
                                  << narrow(w.record.findField(u"FILENAME")->getText());
      if (walked > 0) {
        ++matches;
        if (key != nullptr) {
          // Case-sensitive text keys are compared ignoring case, as the index does.
          ASSERT_TRUE(recordSatisfiesKey(w.record, *key)) << "a match outside the index key's bucket";
        }
      }
    }
    EXPECT_GT(matches, 0);  // every criterion matches some records, so the comparison means something
  }
}

// A field against a pattern list: every later evaluation answers as the first one, result value
// included, for long texts, empty and absent texts, integer fields and fields that are missing.
TEST(TreeWalk, FieldAgainstPatternListAgreesWithTheFirstEvaluation) {
  FieldList record;
  addFileRecordFields(record);
  FieldList other;  // a list without the field: the evaluation fails with its diagnostic
  other.addField(u"NAME", FIELD_TEXT);
  std::u16string longName(300, u'A');
  longName += u".EXE";
  std::u16string almostLong(251, u'b');
  almostLong += u".dll";
  FieldList numbers;  // a list where the field is an integer: the comparison is false
  numbers.addField(u"FILENAME", FIELD_INT32);
  numbers.fieldAt(0)->setInt32(5);
  const char16_t* const texts[] = {u"[FILENAME]=={\"*.exe\",\"*.dll\"}", u"[FILENAME]!={\"*.exe\"}",
                                   u"[FILENAME]=={\"a*\",\"*z\",\"MID\",\"?x*y\"}"};
  const char16_t* const names[] = {
      u"setup.EXE", u"lib.dll",       u"readme.txt",     u"", nullptr, u"ABZ", u"mid", u"qxzzy",
      u".exe",      longName.c_str(), almostLong.c_str()};
  for (const char16_t* text : texts) {
    SCOPED_TRACE(narrow(text));
    CriteriaEvaluator compiled(text);
    for (const char16_t* name : names) {
      record.findField(u"FILENAME")->setText(name);
      setInt64(record, u"SIZE", 123);
      for (bool caseSensitive : {false, true}) {
        CriteriaEvaluator fresh(text);
        int expected = fresh.evaluate(&record, nullptr, caseSensitive);
        ASSERT_NE(expected, -1);
        EXPECT_EQ(compiled.evaluate(&record, nullptr, caseSensitive), expected)
            << narrow(name ? name : u"(null)");
        EXPECT_EQ(compiled.result().type, fresh.result().type);
        EXPECT_EQ(compiled.result().num, fresh.result().num);
        EXPECT_EQ(compiled.result().constantCount, fresh.result().constantCount);
        EXPECT_EQ(compiled.result().referenceCount, fresh.result().referenceCount);
      }
    }
    EXPECT_EQ(compiled.evaluate(&numbers, nullptr, false), 0);
    HostLogCapture capture;
    EXPECT_EQ(compiled.evaluate(&other, nullptr, false), -1);
    EXPECT_NE(capture.text().find("variable specified not found"), std::string::npos) << capture.text();
  }
}

TEST(TreeWalk, RightOperandsOfDecidedLogicalOperatorsAreNotEvaluated) {
  FieldList withA, withoutA;
  withA.addField(u"A", FIELD_INT32);
  withA.findField(u"A")->setInt32(1);
  struct Case {
    const char16_t* text;
    int walked;  // against a list without A, after a first evaluation with A
  };
  const Case cases[] = {
      {u"0 && [A]==1", 0},  {u"1 || [A]==1", 1},  {u"(0 && [A]==1) || 1", 1},
      {u"1 && [A]==1", -1}, {u"0 || [A]==1", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(narrow(c.text));
    HostLogCapture capture;
    CriteriaEvaluator evaluator(c.text);
    EXPECT_NE(evaluator.evaluate(&withA, nullptr, false), -1);
    EXPECT_EQ(evaluator.evaluate(&withoutA, nullptr, false), c.walked);
    EXPECT_EQ(capture.text(), c.walked == -1 ? "SyntaxTree::l_value - variable specified not found!\n" : "");
    // The first evaluation evaluates both operands, so it fails without A.
    EXPECT_EQ(evaluateOnce(c.text, &withoutA, nullptr, false).log,
              "SyntaxAnalyzer::factor - variable specified not found!\n");
  }
}

TEST(TreeWalk, PatternListOperandIsComputedOnceAndKept) {
  FieldList record;
  addFileRecordFields(record);
  CriteriaEvaluator evaluator(u"[FILENAME]=={\"*.EXE\", \"setup*\"} && [SHORTFILENAME]==\"SET*\"");
  const char16_t* names[] = {u"SETUP.EXE", u"a.exe", u"Setup2", u"b.txt", u"SETUP.EXE"};
  // The list follows the evaluation's mode: case-sensitive rounds do not take Setup2 for setup*.
  const int expected[2][5] = {{1, 0, 1, 0, 1}, {1, 0, 0, 0, 1}};
  const char16_t* shortNames[] = {u"SETUP~1.EXE", u"A.EXE", u"SETUP2", u"SETUP.TXT", u"SETUP~1.EXE"};
  for (int round = 0; round < 4; ++round) {
    bool caseSensitive = round % 2 == 1;
    for (size_t i = 0; i < 5; ++i) {
      setText(record, u"FILENAME", names[i]);
      setText(record, u"SHORTFILENAME", shortNames[i]);
      SCOPED_TRACE(narrow(names[i]));
      EXPECT_EQ(evaluator.evaluate(&record, nullptr, caseSensitive), expected[caseSensitive ? 1 : 0][i]);
      // The record's own text is not lowered by the match.
      EXPECT_EQ(std::u16string(record.findField(u"FILENAME")->getText()), names[i]);
    }
  }
}

TEST(TreeWalk, FailedFirstEvaluations) {
  FieldList record;
  addFileRecordFields(record);
  {
    // A malformed text: every later evaluation answers -1 at once, without parsing again.
    HostLogCapture capture;
    CriteriaEvaluator evaluator(u"[PATHID]==0 &&");
    EXPECT_EQ(evaluator.evaluate(&record, nullptr, false), -1);
    EXPECT_EQ(evaluator.evaluate(&record, nullptr, false), -1);
    EXPECT_FALSE(evaluator.needsParse());
    EXPECT_EQ(capture.text(), "SyntaxAnalyzer::factor - unexpected sequence!\n");
  }
  {
    // A sound text that failed on its data is parsed again by the next evaluation.
    HostLogCapture capture;
    FieldList empty;
    CriteriaEvaluator evaluator(u"[PATHID]==0 && [FILENAME]==\"\"");
    EXPECT_EQ(evaluator.evaluate(&empty, nullptr, false), -1);
    EXPECT_TRUE(evaluator.needsParse());
    EXPECT_EQ(evaluator.evaluate(&record, nullptr, false), 1);
    EXPECT_FALSE(evaluator.needsParse());
    EXPECT_EQ(evaluator.evaluate(&record, nullptr, false), 1);
    EXPECT_EQ(capture.text(), "SyntaxAnalyzer::factor - variable specified not found!\n");
  }
}

}  // namespace
