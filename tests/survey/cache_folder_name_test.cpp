// The cache folder the survey reads below a home is the one the provider names there.
#include "survey/cache_folder_name.h"

#include <gtest/gtest.h>

#include <string>

#include "host/zytm.h"
#include "provider/user_cache_dir.h"

namespace {

TEST(CacheFolderName, IsTheFolderTheProviderNamesBelowTheHome) {
  for (const char16_t* home : {u"C:\\", u"C:\\cache", u"D:\\a\\b\\", u""}) {
    char16_t* provider = getUserCacheDir(home, nullptr, /*create=*/false);
    ASSERT_NE(provider, nullptr) << "no user name here";
    EXPECT_EQ(cacheFolderBelow(home, /*globalCache=*/false), std::u16string(provider));
    zytm_free(provider);
    EXPECT_EQ(cacheFolderBelow(home, /*globalCache=*/true), std::u16string(home));
  }
}

}  // namespace
