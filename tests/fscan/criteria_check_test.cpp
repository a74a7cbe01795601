// The check of --criteria before a scan: malformed texts are refused with the parser's words;
// texts that could still select files, even ones that fail on some values, are let through.
#include "criteria_check.h"

#include <gtest/gtest.h>

namespace {

TEST(CriteriaCheck, MalformedTextsAreRefusedWithTheParsersDiagnostic) {
  for (const char16_t* text : {u"[FILENAME]==", u"[SIZE]>>3", u"([SIZE]>1", u"[SIZE]>1)", u"&&", u"\"open"}) {
    std::vector<std::string> errors;
    EXPECT_FALSE(criteriaParse(text, false, &errors)) << std::string(text, text + 1);
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors[0].rfind("Syntax", 0), 0u) << errors[0];
  }
}

TEST(CriteriaCheck, TextsThatCanSelectFilesPass) {
  const char16_t* texts[] = {
      u"1",
      u"[FILENAME]=={\"*.txt\",\"*.md\"} && [SIZE]>1000",
      u"100/[SIZE]>1",      // fails for an empty file only
      u"[NOSUCH]==1",       // an unknown field fails every file, but is not a syntax error
      u"[SIZE]==\"text\"",  // so do operands of different types
      u"[SHORTFILENAME]==\"A~1.TXT\" || [ATTR]&16",
  };
  for (const char16_t* text : texts) {
    std::vector<std::string> errors;
    EXPECT_TRUE(criteriaParse(text, true, &errors));
    EXPECT_TRUE(errors.empty());
  }
}

}  // namespace
