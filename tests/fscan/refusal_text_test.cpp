// A refusal the provider logged, as fscan prints it: each quoted Windows-form path in the
// machine's own form (natively C: is "/"), other quoted text as it stands.
#include "refusal_text.h"

#include <gtest/gtest.h>

#include "platform/platform.h"

namespace {

TEST(RefusalText, QuotedPathsPrintInTheMachinesForm) {
  const bool windows = platformIsWindows();
  const struct {
    const char* logged;
    bool windowsForm;
    const char* nativePrinted;  // on the windows build, and with windowsForm, the logged text
  } cases[] = {
      {"cannot use the cache folder 'C:\\home\\__a': it is writable by other users", false,
       "cannot use the cache folder '/home/__a': it is writable by other users"},
      {"cannot use the cache folder 'C:\\h\\__a': the folder 'C:\\h' above it can be changed by other users",
       false, "cannot use the cache folder '/h/__a': the folder '/h' above it can be changed by other users"},
      {"cannot use the cache folder 'C:\\it's\\__a': it does not exist", false,
       "cannot use the cache folder '/it's/__a': it does not exist"},
      {"cannot use the lock folder '/tmp/fscache-mutex-7': it is owned by another user", false,
       "cannot use the lock folder '/tmp/fscache-mutex-7': it is owned by another user"},
      {"cannot use the cache folder 'C:\\home\\__a': it is writable by other users", true,
       "cannot use the cache folder 'C:\\home\\__a': it is writable by other users"},
  };
  for (const auto& c : cases) {
    std::string expected = (windows || c.windowsForm) ? c.logged : c.nativePrinted;
    EXPECT_EQ(printedRefusal(c.logged, c.windowsForm), expected) << c.logged;
  }
}

}  // namespace
