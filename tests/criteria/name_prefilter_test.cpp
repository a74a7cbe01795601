// The byte test of stored names: which criteria it takes, and that it never rules out a name the
// criteria select while it does rule out the plain ones that cannot match.
#include "criteria/name_prefilter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "criteria_test_support.h"
#include "record/stored_form.h"

namespace {

// The evaluator of text parsed against fields, as the walk's threads prepare theirs.
struct Prepared {
  explicit Prepared(const char16_t* text, const FieldList& fields) : evaluator(text) {
    evaluator.setRecordFields(&fields);
    evaluator.getIndexKey();
    prefilter.prepare(evaluator, fields);
  }
  CriteriaEvaluator evaluator;
  NamePrefilter prefilter;
};

std::vector<uint8_t> storedBytes(const std::u16string& name) {
  std::vector<uint8_t> bytes;
  size_t n = toUtf8(name.c_str(), name.size(), bytes);
  bytes.resize(n);
  return bytes;
}

std::u16string manyPatterns(int count) {
  std::u16string list;
  for (int i = 0; i < count; ++i) list += u"\"*.e" + std::u16string(1, char16_t(u'a' + i)) + u"\",";
  return u"[FILENAME]=={" + list + u"}";
}

TEST(NamePrefilter, TakesOneTextFieldAgainstExactAndSuffixPatternsOnly) {
  struct Case {
    std::u16string criteria;
    bool usable;
    uint32_t field;
  };
  const Case cases[] = {
      {u"[FILENAME]=={\"*.exe\",\"*.dll\"}", true, 0},
      {u"[FILENAME]=={\"README.txt\", \"*.EXE\"}", true, 0},
      {u"[SHORTFILENAME]=={\"*.exe\"}", true, 1},
      {u"[FILENAME]!={\"*.exe\"}", false, 0},
      {u"[FILENAME]=={\"setup*\"}", false, 0},
      {u"[FILENAME]=={\"*.exe\",\"a?c\"}", false, 0},
      {u"[FILENAME]=={\"*\"}", false, 0},
      {u"[FILENAME]==\"*.exe\"", false, 0},
      {u"[FILENAME]=={\"*.exe\"} && [SIZE]>1", false, 0},
      {u"[FILENAME]=={\"*.\u00e9xe\"}", false, 0},
      {u"[SIZE]=={\"*.exe\"}", false, 0},
      {u"[FILENAME]=={\"*.exe\"", false, 0},
      {manyPatterns(int(NamePrefilter::MAX_PATTERNS)), true, 0},
      {manyPatterns(int(NamePrefilter::MAX_PATTERNS) + 1), false, 0},
  };
  FieldList fields;
  addFileRecordFields(fields);
  for (const Case& c : cases) {
    Prepared p(c.criteria.c_str(), fields);
    EXPECT_EQ(c.usable, p.prefilter.usable()) << narrow(c.criteria);
    if (c.usable) {
      EXPECT_EQ(c.field, p.prefilter.fieldIndex()) << narrow(c.criteria);
    }
  }
}

// Every name the criteria select passes; the plain ASCII names that cannot match are ruled out;
// names the test cannot judge from their bytes pass to the criteria.
TEST(NamePrefilter, RulesOutOnlyNamesTheCriteriaRefuse) {
  struct Case {
    std::u16string name;
    bool passes;
  };
  const std::u16string longName = std::u16string(300, u'a') + u".txt";
  const Case cases[] = {
      {u"setup.exe", true},         {u"SETUP.EXE", true},     {u"lib.Dll", true},    {u".exe", true},
      {u"readme.txt", true},        {u"ReadMe.TXT", true},    {u"notes.txt", false}, {u"exe", false},
      {u"setup.exe.txt", false},    {u"xreadme.txt", false},  {u"", false},          {u"a.ex", false},
      {u"\u00e9t\u00e9.exe", true}, {u"caf\u00e9.txt", true}, {u"a.ex\u212a", true}, {longName, true},
  };
  FieldList fields;
  addFileRecordFields(fields);
  Prepared p(u"[FILENAME]=={\"*.exe\",\"*.DLL\",\"readme.txt\"}", fields);
  ASSERT_TRUE(p.prefilter.usable());
  for (const Case& c : cases) {
    std::vector<uint8_t> bytes = storedBytes(c.name);
    bool passes = p.prefilter.mayMatch(bytes.data(), bytes.size(), false);
    EXPECT_EQ(c.passes, passes) << narrow(c.name);
    setText(fields, u"FILENAME", c.name.c_str());
    // Whatever the comparison mode, a name the criteria select passes.
    bool selected =
        p.evaluator.evaluate(&fields, nullptr, false) > 0 || p.evaluator.evaluate(&fields, nullptr, true) > 0;
    EXPECT_TRUE(passes || !selected) << narrow(c.name);
  }
}

// Stored bytes that do not decode one unit per byte (a 0 byte ends the decoded name, a byte above
// 127 starts a sequence that may swallow what follows) and null values go to the criteria.
TEST(NamePrefilter, PassesBytesItCannotReadAsTheirUnits) {
  FieldList fields;
  addFileRecordFields(fields);
  Prepared p(u"[FILENAME]=={\"*.exe\"}", fields);
  ASSERT_TRUE(p.prefilter.usable());
  struct Case {
    std::string bytes;
    bool isNull;
  };
  const Case cases[] = {
      {std::string("a.exe\0zz", 8), false},  // decodes to "a.exe"
      {"a\xe0@nexe", false},                 // the sequence decodes to '.', so "a.exe"
      {"\xc3\xa9.txt", false},
      {"notes.txt", true},
  };
  for (const Case& c : cases) {
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(c.bytes.data());
    EXPECT_TRUE(p.prefilter.mayMatch(bytes, c.bytes.size(), c.isNull)) << c.bytes;
  }
  const std::string plain = "notes.txt";
  EXPECT_FALSE(p.prefilter.mayMatch(reinterpret_cast<const uint8_t*>(plain.data()), plain.size(), false));
}

}  // namespace
