// Copies of wide texts in the host's memory blocks.
#include "record/text_block.h"

#include <gtest/gtest.h>

#include <string>

#include "host/zytm.h"

namespace {

TEST(TextBlock, Duplicate) {
  char16_t* copy = duplicateText(u"dup");
  ASSERT_NE(nullptr, copy);
  EXPECT_EQ(std::u16string(u"dup"), copy);
  zytm_free(copy);
  EXPECT_EQ(nullptr, duplicateText(nullptr));
  copy = duplicateText(u"");
  ASSERT_NE(nullptr, copy);
  EXPECT_EQ(0, copy[0]);
  zytm_free(copy);
}

}  // namespace
