// The check of --criteria before a scan: texts no file can satisfy are refused with the parser's
// words; texts that could select files, even ones that fail on some values, are let through.
#include "criteria_check.h"

#include <gtest/gtest.h>

namespace {

std::string narrow(const char16_t* text) {
  std::string out;
  for (; *text; ++text) out.push_back(*text < 0x80 ? char(*text) : '?');
  return out;
}

TEST(CriteriaCheck, TextsNoFileCanSatisfyAreRefusedWithTheParsersDiagnostic) {
  const char16_t* texts[] = {
      u"[FILENAME]==",     u"[SIZE]>>3", u"([SIZE]>1", u"[SIZE]>1)", u"&&", u"\"open",
      u"[NOSUCH]==1",       // no file has the field
      u"pathid==1",         // nor a variable: the query's criteria read the file's fields only
      u"[SIZE]==\"text\"",  // a number never compares with a text
  };
  for (const char16_t* text : texts) {
    std::vector<std::string> errors;
    EXPECT_FALSE(criteriaCanSelectFiles(text, false, &errors)) << narrow(text);
    ASSERT_FALSE(errors.empty()) << narrow(text);
    EXPECT_EQ(errors[0].rfind("Syntax", 0), 0u) << errors[0];
  }
}

TEST(CriteriaCheck, TextsThatCanSelectFilesPass) {
  const char16_t* texts[] = {
      u"1",
      u"0",   // selects nothing, but is no error
      u"-1",  // a value of -1 is not a failure
      u"[FILENAME]=={\"*.txt\",\"*.md\"} && [SIZE]>1000",
      u"100/[SIZE]>1",                 // fails for an empty file only
      u"100/([FILENAME]!=\"\")==100",  // fails for a file without a name only
      u"[SHORTFILENAME]==\"A~1.TXT\" || [ATTR]&16",
      u"[MD5]==\"0123456789abcdef0123456789abcdef\" && [CRC32]!=0 && [Q32]>=0",
  };
  for (const char16_t* text : texts) {
    std::vector<std::string> errors;
    EXPECT_TRUE(criteriaCanSelectFiles(text, true, &errors)) << narrow(text);
    EXPECT_TRUE(errors.empty()) << narrow(text);
  }
}

}  // namespace
