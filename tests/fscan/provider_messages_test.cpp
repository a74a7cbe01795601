// The provider's failure messages, which fscan knows by their wording (host/failure_messages.h):
// the plug-in writes each with the constant the list is built from, and a library holds such a
// constant's text only where it is used, so the provider library must hold each of them word for
// word. A listed message that no site of the provider writes any more (reworded there as a
// literal, or its site gone) fails here instead of leaving fscan a reason that never comes.
#include <gtest/gtest.h>

#include <string>

#include "fscan/fscan_process.h"
#include "host/failure_messages.h"

namespace {

TEST(ProviderMessages, TheProviderWritesEveryFailureMessageFscanKnows) {
#ifndef FSCAN_PROVIDER_IMAGE
  GTEST_SKIP() << "the provider library is not built in this tree";
#else
  std::string image = readWholeFile(FSCAN_PROVIDER_IMAGE);
  ASSERT_FALSE(image.empty()) << FSCAN_PROVIDER_IMAGE;
  for (const char* format : FS_FAILURE_MESSAGES) {
    // A string of the program ends with its terminator.
    EXPECT_NE(image.find(std::string(format) + '\0'), std::string::npos) << format;
  }
#endif
}

}  // namespace
