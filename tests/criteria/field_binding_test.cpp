// The tree walk's remembered field positions and in-place reads: one compiled criteria text
// against lists that order, rename or replace their fields, and results that outlive the record.
#include "criteria/field_binding.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "criteria/criteria_text.h"
#include "criteria_test_support.h"

namespace {

struct FieldSpec {
  const char16_t* name;
  FieldType type;
};

void build(FieldList& list, const std::vector<FieldSpec>& specs) {
  list.clear();
  for (const FieldSpec& s : specs) ASSERT_TRUE(list.addField(s.name, s.type));
}

const std::vector<FieldSpec> FILE_ORDER = {{u"FILENAME", FIELD_TEXT},
                                           {u"SHORTFILENAME", FIELD_TEXT},
                                           {u"SIZE", FIELD_INT64},
                                           {u"ATTR", FIELD_INT32},
                                           {u"PATHID", FIELD_INT32}};
const std::vector<FieldSpec> REVERSED = {{u"PATHID", FIELD_INT32},
                                         {u"ATTR", FIELD_INT32},
                                         {u"SIZE", FIELD_INT64},
                                         {u"SHORTFILENAME", FIELD_TEXT},
                                         {u"FILENAME", FIELD_TEXT}};
// Fields in front move every position; a field named like a variable must not be taken for it.
const std::vector<FieldSpec> PADDED = {
    {u"pathid", FIELD_INT32},       {u"X1", FIELD_TEXT},   {u"SIZE", FIELD_INT64},
    {u"FILENAME", FIELD_TEXT},      {u"X2", FIELD_INT8},   {u"PATHID", FIELD_INT32},
    {u"SHORTFILENAME", FIELD_TEXT}, {u"ATTR", FIELD_INT32}};
const std::vector<FieldSpec> VARIABLES_A = {{u"pathid", FIELD_INT32}, {u"filename", FIELD_TEXT}};
const std::vector<FieldSpec> VARIABLES_B = {
    {u"filename", FIELD_TEXT}, {u"PATHID", FIELD_INT32}, {u"pathid", FIELD_INT32}};

void fillRecord(FieldList& record, std::mt19937& rng) {
  const char16_t* names[] = {u"setup.exe", u"README.txt", u"a.txt", u"abc", u""};
  setText(record, u"FILENAME", names[rng() % 5]);
  setText(record, u"SHORTFILENAME", names[rng() % 5]);
  setInt64(record, u"SIZE", int64_t(rng() % 300));
  setInt32(record, u"ATTR", rng() % 2 ? 0x2000 : 0x11);
  setInt32(record, u"PATHID", int32_t(rng() % 4));
  // Padding and fields named like variables get values that would change the results.
  for (const char16_t* pad : {u"X1", u"pathid"}) {
    Field* f = record.findField(pad);
    if (f != nullptr) f->type() == FIELD_TEXT ? void(f->setText(u"abc")) : f->setInt32(int32_t(rng() % 4));
  }
}

void fillVariables(FieldList& variables, std::mt19937& rng) {
  const char16_t* names[] = {u"setup.exe", u"abc", u"a.txt"};
  setInt32(variables, u"pathid", int32_t(rng() % 4));
  setText(variables, u"filename", names[rng() % 3]);
  Field* decoy = variables.findField(u"PATHID");
  if (decoy != nullptr) decoy->setInt32(int32_t(rng() % 4));
}

// findBoundField answers what FieldList::findField answers, on the first call and on the bound one.
TEST(FieldBinding, FindsTheFieldTheListSearchFinds) {
  struct Case {
    std::vector<const char16_t*> fields;
    std::u16string name;
  };
  const Case cases[] = {
      {{u"A", u"B"}, u"B"},
      {{u"A", u"B"}, u"C"},
      {{u"AB", u"A"}, u"A"},
      {{u"A", u"AB"}, u"AB"},
      {{u"ABC", u"AB"}, u"AB"},
      {{u"A", u"B", u"A"}, u"A"},
      {{u"X"}, u""},
      {{u"A"}, std::u16string(u"A\0B", 3)},  // searched up to its 0 unit, like the list does
      {{}, u"A"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(narrow(c.name));
    FieldList list;
    for (const char16_t* name : c.fields) ASSERT_TRUE(list.addField(name, FIELD_INT32));
    CriteriaText name;
    ASSERT_TRUE(name.assign(c.name.data(), c.name.size()));
    FieldBinding binding;
    for (int call = 0; call < 3; ++call)
      EXPECT_EQ(findBoundField(binding, &list, name), list.findField(name.c_str()));
    EXPECT_EQ(findBoundField(binding, nullptr, name), nullptr);
  }
}

TEST(FieldBinding, OneCompiledTextFollowsListsInEveryOrder) {
  const char16_t* const texts[] = {
      u"[PATHID]==pathid && [FILENAME]==filename",
      u"[PATHID]==pathid || [FILENAME]=={\"*.exe\", \"a*\"}",
      u"[SIZE] - 150 + [PATHID] * 4 - pathid",
      u"[FILENAME] + [SHORTFILENAME] >= filename && [ATTR] & 8192",
  };
  FieldList records[3], variables[2];
  build(records[0], FILE_ORDER);
  build(records[1], REVERSED);
  build(records[2], PADDED);
  build(variables[0], VARIABLES_A);
  build(variables[1], VARIABLES_B);
  std::mt19937 rng(777);
  for (const char16_t* text : texts) {
    SCOPED_TRACE(narrow(text));
    CriteriaEvaluator compiled(text);
    int distinct[2] = {0, 0};
    for (int round = 0; round < 300; ++round) {
      // Consecutive walks use different lists, so every walk meets positions bound elsewhere.
      FieldList& record = records[round % 3];
      FieldList& vars = variables[(round / 3) % 2];
      fillRecord(record, rng);
      fillVariables(vars, rng);
      CriteriaEvaluator fresh(text);
      int expected = fresh.evaluate(&record, &vars, round % 2 == 0);
      ASSERT_NE(expected, -1);
      ASSERT_EQ(compiled.evaluate(&record, &vars, round % 2 == 0), expected) << "round " << round;
      ++distinct[expected > 0 ? 1 : 0];
    }
    EXPECT_GT(distinct[0], 0);
    EXPECT_GT(distinct[1], 0);
  }
}

// Changes made to the record list after the walk found A and B in it.
enum class Change {
  SWAP_NAMES,        // the two fields exchange names (setName), keeping their values
  RENAME_A,          // A is renamed Z
  ASSIGN_REORDERED,  // the list is assigned in place from one with B first
  REBUILD_PADDED,    // cleared and rebuilt with other fields in front
  A_BECOMES_TEXT,    // rebuilt with A a text field at the same position
  A_BECOMES_HEX,     // rebuilt with A a hex field at the same position
  B_REMOVED,         // rebuilt without B
};

struct ChangeCase {
  Change change;
  int walked;       // "[A] * 10 + [B]" after the change, in two walks in a row
  const char* log;  // the diagnostics of those walks
};

void apply(Change change, FieldList& list) {
  auto setAB = [&](int32_t a, int32_t b) {
    if (list.findField(u"A") != nullptr) list.findField(u"A")->setInt32(a);
    if (list.findField(u"B") != nullptr) list.findField(u"B")->setInt32(b);
  };
  switch (change) {
    case Change::SWAP_NAMES:
      list.fieldAt(0)->setName(u"B");
      list.fieldAt(1)->setName(u"A");
      break;
    case Change::RENAME_A:
      list.fieldAt(0)->setName(u"Z");
      break;
    case Change::ASSIGN_REORDERED: {
      FieldList other;
      build(other, {{u"B", FIELD_INT32}, {u"A", FIELD_INT32}});
      other.findField(u"A")->setInt32(7);
      other.findField(u"B")->setInt32(5);
      list = other;
      break;
    }
    case Change::REBUILD_PADDED:
      build(list, {{u"P", FIELD_INT32}, {u"Q", FIELD_INT32}, {u"A", FIELD_INT32}, {u"B", FIELD_INT32}});
      list.findField(u"P")->setInt32(100);
      list.findField(u"Q")->setInt32(200);
      setAB(8, 9);
      break;
    case Change::A_BECOMES_TEXT:
      build(list, {{u"A", FIELD_TEXT}, {u"B", FIELD_INT32}});
      list.findField(u"A")->setText(u"1");
      setAB(0, 3);
      break;
    case Change::A_BECOMES_HEX:
      build(list, {{u"A", FIELD_HEX}, {u"B", FIELD_INT32}});
      setAB(0, 3);
      break;
    case Change::B_REMOVED:
      build(list, {{u"A", FIELD_INT32}});
      setAB(4, 0);
      break;
  }
}

TEST(FieldBinding, RenamedReplacedAndRebuiltFieldsAreFoundAgain) {
  const ChangeCase cases[] = {
      {Change::SWAP_NAMES, 21, ""},
      {Change::RENAME_A, -1, "SyntaxTree::l_value - variable specified not found!\n"},
      {Change::ASSIGN_REORDERED, 75, ""},
      {Change::REBUILD_PADDED, 89, ""},
      // A text times a number gives 0 in a walk, so only B counts.
      {Change::A_BECOMES_TEXT, 3, ""},
      {Change::A_BECOMES_HEX, -1, ""},
      {Change::B_REMOVED, -1, "SyntaxTree::l_value - variable specified not found!\n"},
  };
  for (const ChangeCase& c : cases) {
    SCOPED_TRACE(int(c.change));
    FieldList list;
    build(list, {{u"A", FIELD_INT32}, {u"B", FIELD_INT32}});
    list.findField(u"A")->setInt32(1);
    list.findField(u"B")->setInt32(2);
    CriteriaEvaluator evaluator(u"[A] * 10 + [B]");
    ASSERT_EQ(evaluator.evaluate(&list, nullptr, false), 12);  // parses
    ASSERT_EQ(evaluator.evaluate(&list, nullptr, false), 12);  // walks and binds
    apply(c.change, list);
    HostLogCapture capture;
    EXPECT_EQ(evaluator.evaluate(&list, nullptr, false), c.walked);
    EXPECT_EQ(evaluator.evaluate(&list, nullptr, false), c.walked);
    EXPECT_EQ(capture.text(), std::string(c.log) + c.log);
  }
}

// The evaluator's result keeps its texts after the record's texts change or the record is gone,
// and walks leave the record's texts as they were.
TEST(InPlaceReads, ResultsOwnTheirTextsAndRecordsStayUnchanged) {
  const std::u16string shortName = u"Setup.EXE";
  const std::u16string longName = std::u16string(150, u'N') + u".Txt";
  struct Case {
    const char16_t* text;
    std::u16string fileName;
    std::u16string resultText;
    const char16_t* resultName;
  };
  const Case cases[] = {
      {u"[FILENAME]", shortName, shortName, u"FILENAME"},
      {u"[FILENAME]", longName, longName, u"FILENAME"},
      {u"[FILENAME] + [FILENAME]", longName, longName + longName, u"FILENAME"},
      {u"[FILENAME] + \"x\"", shortName, shortName + u"x", u"FILENAME"},
      {u"\"lit\" + [FILENAME]", longName, u"lit" + longName, u""},
      {u"filename + [FILENAME]", shortName, u"var" + shortName, u"filename"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(narrow(c.text));
    auto record = std::unique_ptr<FieldList>(new FieldList());
    addFileRecordFields(*record);
    FieldList variables;
    addDefaultVariables(variables);
    setText(variables, u"filename", u"var");
    CriteriaEvaluator evaluator(c.text);
    for (int walk = 0; walk < 3; ++walk) {
      setText(*record, u"FILENAME", c.fileName.c_str());
      ASSERT_EQ(evaluator.evaluate(record.get(), &variables, walk == 1), 0);
      EXPECT_EQ(std::u16string(record->findField(u"FILENAME")->getText()), c.fileName);
      setText(*record, u"FILENAME", u"overwritten");
      EXPECT_EQ(std::u16string(evaluator.result().text.c_str()), c.resultText);
    }
    record.reset();
    EXPECT_EQ(evaluator.result().type, CriteriaValue::STRING);
    EXPECT_EQ(std::u16string(evaluator.result().text.c_str()), c.resultText);
    EXPECT_EQ(evaluator.result().text.length(), c.resultText.size());
    EXPECT_EQ(std::u16string(evaluator.result().name.c_str()), c.resultName);
  }
}

// A view is never written: every change of a CriteriaText first makes it owned.
TEST(CriteriaTextView, ChangesLeaveTheViewedUnitsAlone) {
  enum Op { ASSIGN, APPEND, CLEAR, LOWER_VIA_DATA, LOWER_VIA_OVERWRITE, COPY, ASSIGN_FROM_ITSELF };
  struct Case {
    Op op;
    size_t length;  // of the viewed text
    std::u16string expected;
  };
  const std::u16string longText = std::u16string(200, u'V');
  const Case cases[] = {
      {ASSIGN, 5, u"new"},
      {APPEND, 5, u"VVVVVtail"},
      {APPEND, 200, longText + u"tail"},
      {CLEAR, 5, u""},
      {LOWER_VIA_DATA, 5, u"vVVVV"},
      {LOWER_VIA_DATA, 200, u"v" + longText.substr(1)},
      {LOWER_VIA_OVERWRITE, 5, u"vvvvv"},
      {LOWER_VIA_OVERWRITE, 200, std::u16string(200, u'v')},
      {COPY, 200, longText},
      {ASSIGN_FROM_ITSELF, 200, longText.substr(1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.op));
    std::u16string source(c.length, u'V');
    const std::u16string original = source;
    CriteriaText text;
    text.view(source.c_str(), source.size());
    ASSERT_TRUE(text.isView());
    ASSERT_EQ(text.c_str(), source.c_str());
    CriteriaText copy;
    switch (c.op) {
      case ASSIGN:
        ASSERT_TRUE(text.assign(u"new"));
        break;
      case APPEND:
        ASSERT_TRUE(text.append(u"tail", 4));
        break;
      case CLEAR:
        text.clear();
        break;
      case LOWER_VIA_DATA:
        ASSERT_NE(text.data(), nullptr);
        text.data()[0] = u'v';
        break;
      case LOWER_VIA_OVERWRITE: {
        const char16_t* units = text.c_str();
        char16_t* target = text.overwrite(c.length);
        ASSERT_NE(target, nullptr);
        for (size_t i = 0; i < c.length; ++i) target[i] = char16_t(units[i] + (u'v' - u'V'));
        break;
      }
      case COPY:
        copy = text;
        text = copy;
        ASSERT_NE(copy.c_str(), source.c_str());
        break;
      case ASSIGN_FROM_ITSELF:
        ASSERT_TRUE(text.assign(text.c_str() + 1, text.length() - 1));
        break;
    }
    EXPECT_FALSE(text.isView());
    EXPECT_EQ(std::u16string(text.c_str()), c.expected);
    EXPECT_EQ(text.length(), c.expected.size());
    EXPECT_EQ(source, original);
  }
}

}  // namespace
