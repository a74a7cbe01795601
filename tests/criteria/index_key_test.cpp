// The index keys that a first evaluation captures, and those it must not.
#include <gtest/gtest.h>

#include <string>

#include "criteria_test_support.h"

namespace {

// One text and the key expected from it. For a row with a name, type selects which of number and
// keyText is compared; for a row without one, the last three members are not read.
struct KeyCase {
  const char16_t* text;
  const char16_t* name;  // null: no key
  CriteriaValue::Type type;
  int64_t number;
  const char16_t* keyText;
};

// Sets no field values of its own, because a key comes from the text and not from whether the
// record matches: PATHID equal to 5 and PATHID equal to 7 both give keys against this same record.
class IndexKey : public ::testing::Test {
 protected:
  void SetUp() override {
    addFileRecordFields(record);
    addDefaultVariables(variables);
  }
  FieldList record;
  FieldList variables;
};

// A key is sound only if a matching record must hold that value in that field, since an index
// lookup by the key would otherwise miss matches. In "[PATHID]==1 || [ATTR]==2" a record with
// PATHID 9 and ATTR 2 matches, so PATHID 1 cannot be the key; likewise "[PATHID]==5 == 0" matches
// just those records whose PATHID is not 5. With several usable equalities the first in the text
// wins. The constant may stand on either side and may be computed, as 2+3 is.
TEST_F(IndexKey, CapturedAndNotCaptured) {
  const CriteriaValue::Type N = CriteriaValue::NUMERIC, S = CriteriaValue::STRING;
  const KeyCase cases[] = {
      {u"[PATHID]==5 && [FILENAME]==\"a.txt\"", u"PATHID", N, 5, u""},
      {u"[PATHID]==5", u"PATHID", N, 5, u""},
      {u"5==[PATHID]", u"PATHID", N, 5, u""},
      {u"[PATHID]==2+3", u"PATHID", N, 5, u""},
      {u"[PATHID]==-1", u"PATHID", N, -1, u""},
      {u"1 && [PATHID]==7", u"PATHID", N, 7, u""},
      {u"[FILENAME]==\"a.txt\"", u"FILENAME", S, 0, u"a.txt"},
      {u"\"a*\"==[FILENAME]", u"FILENAME", S, 0, u"a*"},  // a left text is never a pattern
      {u"[PATHID]==5 && [ATTR]==6", u"PATHID", N, 5, u""},
      {u"([PATHID]==1 || [ATTR]==2) && [SIZE]==3", u"SIZE", N, 3, u""},
      {u"[SIZE]==3 && ([PATHID]==1 || [ATTR]==2)", u"SIZE", N, 3, u""},
      {u"!([PATHID]==1) && [SIZE]==2", u"SIZE", N, 2, u""},
      {u"[SIZE]==3 && !([PATHID]==1)", u"SIZE", N, 3, u""},
      {u"pathid==5", u"pathid", N, 5, u""},
      // none
      {u"[PATHID]==pathid", nullptr, N, 0, nullptr},
      {u"[FILENAME]==\"a*\"", nullptr, N, 0, nullptr},
      {u"[FILENAME]==\"a?c\"", nullptr, N, 0, nullptr},
      {u"[FILENAME]=={\"a.txt\"}", nullptr, N, 0, nullptr},
      {u"[PATHID]==1 || [ATTR]==2", nullptr, N, 0, nullptr},
      {u"[PATHID]==1 || [ATTR]==2 && [SIZE]==3", nullptr, N, 0, nullptr},
      {u"[PATHID]==1 && [ATTR]==2 || [SIZE]==3", nullptr, N, 0, nullptr},
      {u"[PATHID]==5 || 1", nullptr, N, 0, nullptr},
      {u"!([PATHID]==1)", nullptr, N, 0, nullptr},
      {u"[PATHID]==[ATTR]", nullptr, N, 0, nullptr},
      {u"[PATHID]>=5", nullptr, N, 0, nullptr},
      {u"[PATHID]!=5", nullptr, N, 0, nullptr},
      {u"[PATHID]+0==5", nullptr, N, 0, nullptr},
      {u"5==5", nullptr, N, 0, nullptr},
      // The key's equality must decide the match through "&&" alone: any other use of its
      // truth value, or a name changed before the comparison, yields no key.
      {u"-[PATHID]==5", nullptr, N, 0, nullptr},
      {u"!-[PATHID]==0", nullptr, N, 0, nullptr},
      {u"[FILENAME]+\"x\"==\"ax\"", nullptr, S, 0, nullptr},
      {u"[PATHID]==5 == 0", nullptr, N, 0, nullptr},
      {u"([PATHID]==5) == 0", nullptr, N, 0, nullptr},
      {u"([PATHID]==5) - 1", nullptr, N, 0, nullptr},
      {u"([PATHID]==5) | 1", nullptr, N, 0, nullptr},
      {u"([PATHID]==5) * 0 == 0", nullptr, N, 0, nullptr},
      {u"-([PATHID]==5)", nullptr, N, 0, nullptr},
      {u"([PATHID]==5 && [ATTR]==1) == 0", nullptr, N, 0, nullptr},
      // After such a use, a later sound equality may still supply the key.
      {u"([PATHID]==5) == 0 && [SIZE]==9", u"SIZE", N, 9, u""},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(narrow(c.text));
    CriteriaEvaluator evaluator(c.text);
    ASSERT_TRUE(evaluator.setRecordFields(&record));
    ASSERT_TRUE(evaluator.setVariables(&variables));
    // No evaluate call comes before this: getIndexKey performs the first evaluation itself with
    // the bound lists, which is why needsParse is false afterwards.
    const CriteriaValue* key = evaluator.getIndexKey();
    EXPECT_FALSE(evaluator.needsParse());
    if (c.name == nullptr) {
      EXPECT_EQ(key, nullptr);
      // Asking again after finding no key must give null again.
      EXPECT_EQ(evaluator.getIndexKey(), nullptr);
      continue;
    }
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(std::u16string(key->name.c_str()), c.name);
    EXPECT_EQ(key->type, c.type);
    if (c.type == CriteriaValue::NUMERIC) {
      EXPECT_EQ(key->num, c.number);
    } else {
      EXPECT_EQ(std::u16string(key->text.c_str()), c.keyText);
    }
    EXPECT_EQ(evaluator.getIndexKey(), key);  // returned unchanged
  }
}

// Covers a key supplied by the caller for a text that yields none itself, and texts whose
// evaluation fails after a usable equality has already been read.
TEST_F(IndexKey, GivenKeysAndCasesWithoutOne) {
  CriteriaEvaluator bound(u"[PATHID]==pathid");
  EXPECT_EQ(bound.getIndexKey(), nullptr);  // no default record fields
  // Without a record the call gives up before evaluating, so the text is still unparsed and the
  // lists can be bound afterwards.
  EXPECT_TRUE(bound.needsParse());
  bound.setRecordFields(&record);
  bound.setVariables(&variables);
  CriteriaValue given;
  given.setName(u"PATHID");
  given.num = 7;
  // The given key is set before the first successful evaluation, and getIndexKey must then return
  // it, although "[PATHID]==pathid" captures no key.
  ASSERT_TRUE(bound.setIndexKey(given));
  const CriteriaValue* key = bound.getIndexKey();
  ASSERT_NE(key, nullptr);
  EXPECT_EQ(std::u16string(key->name.c_str()), u"PATHID");
  EXPECT_EQ(key->num, 7);

  HostLogCapture capture;
  // "[PATHID]==5" alone would supply a key, but the missing right operand makes the evaluation
  // fail, and the key must not survive that.
  CriteriaEvaluator malformed(u"[PATHID]==5 &&");
  malformed.setRecordFields(&record);
  EXPECT_EQ(malformed.getIndexKey(), nullptr);
  EXPECT_EQ(malformed.evaluate(false), -1);
  // A parse that fails on its data gives no key either.
  CriteriaEvaluator missing(u"[PATHID]==5 && [NOPE]==1");
  missing.setRecordFields(&record);
  // The text is well formed here, but NOPE is not in the record, so the PATHID equality read
  // before it is dropped too.
  EXPECT_EQ(missing.getIndexKey(), nullptr);
}

}  // namespace
