// The provider's answers to the host for every kind of cache code, and its configuration keys.
#include "provider/provider_answers.h"

#include <gtest/gtest.h>

#include <climits>

#include "cache/cache_codes.h"
#include "cache/cache_options.h"
#include "host/standin/objects/inifsconfig.h"
#include "provider/provider_settings.h"

namespace {

// Table-driven checks: a row holds an input and the answer wanted for it, and the loops stream the
// input into the failure message so that a broken row can be told apart. The settings tests that
// loop make a new IniFsConfig for each row, so a key set by one row cannot leak into the next, and
// they also pass a null configuration, which must give the defaults. Here the codes fall into
// three groups: 0 for CACHE_SUCCESS, 2 for the timeouts and BUILD_STOPPED, and 1 for the remaining
// rows, among them a positive code and both ends of int32_t.
TEST(ProviderAnswers, CacheCodesMapToZeroOneOrTwo) {
  struct Case {
    int32_t code;
    int query;     // the answer when runQuery gives code
    int creation;  // the answer when the first lock or creation gives code
  } cases[] = {
      {CACHE_SUCCESS, 0, 0},
      {CACHE_LOCK_TIMEOUT, 2, 2},  // busy: the host may ask again
      {BUILD_TIMEOUT, 2, 2},
      {QUERY_TIMEOUT, 2, 2},
      {BUILD_STOPPED, 2, 2},
      {CACHE_INVALID, 1, 1},
      {CACHE_FAILURE, 1, 1},
      {CACHE_ALREADY_OPENED, 1, 1},
      {-44, 1, 1},
      {-39, 1, 1},
      {-1, 1, 1},
      {1, 1, 1},
      {INT32_MIN, 1, 1},
      {INT32_MAX, 1, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(queryAnswer(c.code), c.query) << "code " << c.code;
    if (c.code == CACHE_SUCCESS) continue;  // a creation that succeeded has no failure answer
    EXPECT_EQ(creationFailureAnswer(c.code), c.creation) << "code " << c.code;
  }
}

// The match is exact: letter case, spaces on either side and extra characters all count, so
// "True", " true" and "truex" leave the global cache off.
TEST(ProviderSettings, GlobalCacheOnlyForExactlyTrue) {
  struct Case {
    const char* value;  // null: the key is absent
    bool global;
  } cases[] = {
      {"true", true}, {"True", false}, {"TRUE", false},  {"true ", false}, {" true", false}, {"yes", false},
      {"1", false},   {"", false},     {"false", false}, {nullptr, false}, {"truex", false},
  };
  for (const Case& c : cases) {
    IniFsConfig config;
    // A null value must skip set(), so that the key is really absent; the "" row covers a key that
    // is present but empty.
    if (c.value != nullptr) config.set(PROVIDER_SECTION, PROVIDER_GLOBAL_CACHE_KEY, c.value);
    EXPECT_EQ(providerGlobalCache(config.object()), c.global) << (c.value ? c.value : "(absent)");
  }
  EXPECT_FALSE(providerGlobalCache(nullptr));
}

TEST(ProviderSettings, HomeDefaultsToDriveCRoot) {
  IniFsConfig config;
  EXPECT_EQ(providerHome(config.object()), "C:\\");
  EXPECT_EQ(providerHome(nullptr), "C:\\");
  // The same key under another section must not be picked up, so the default still stands after
  // this.
  config.set("other.section", PROVIDER_HOME_KEY, "D:\\elsewhere");
  EXPECT_EQ(providerHome(config.object()), "C:\\");
  config.set(PROVIDER_SECTION, PROVIDER_HOME_KEY, "D:\\cache");
  EXPECT_EQ(providerHome(config.object()), "D:\\cache");
}

// A refused value gives the default and is not clamped: "65" does not become 64. The form counts
// as well as the value, so "004" is refused although 4 is in range.
TEST(ProviderSettings, ThreadsAreADecimalCountFromOneToTheMaximum) {
  struct Case {
    const char* value;  // null: the key is absent
    unsigned threads;
  } cases[] = {
      {"1", 1},
      {"8", 8},
      {"64", 64},
      {nullptr, PROVIDER_THREADS_DEFAULT},
      {"0", PROVIDER_THREADS_DEFAULT},
      {"65", PROVIDER_THREADS_DEFAULT},
      {"", PROVIDER_THREADS_DEFAULT},
      {" 2", PROVIDER_THREADS_DEFAULT},
      {"2x", PROVIDER_THREADS_DEFAULT},
      {"-3", PROVIDER_THREADS_DEFAULT},
      {"004", PROVIDER_THREADS_DEFAULT},
      {"99999999999", PROVIDER_THREADS_DEFAULT},
  };
  for (const Case& c : cases) {
    IniFsConfig config;
    if (c.value != nullptr) config.set(PROVIDER_SECTION, PROVIDER_THREADS_KEY, c.value);
    EXPECT_EQ(providerThreads(config.object()), c.threads) << (c.value ? c.value : "(absent)");
  }
  EXPECT_EQ(providerThreads(nullptr), PROVIDER_THREADS_DEFAULT);
}

// The cache's options are the two keys as their own readers take them, read in one place.
TEST(ProviderSettings, TheCacheOptionsAreTheThreadsAndRefreshKeys) {
  // The two keys fall back independently: "2" with "true " keeps its 2 threads while the refresh
  // stays off.
  struct Case {
    const char* threads;  // null: the key is absent
    const char* refresh;
    unsigned wantThreads;
    bool wantRefresh;
  } cases[] = {
      {nullptr, nullptr, PROVIDER_THREADS_DEFAULT, false},
      {"4", "true", 4, true},
      {"64", "false", 64, false},
      {"65", "TRUE", PROVIDER_THREADS_DEFAULT, false},
      {"2", "true ", 2, false},
  };
  for (const Case& c : cases) {
    IniFsConfig config;
    if (c.threads != nullptr) config.set(PROVIDER_SECTION, PROVIDER_THREADS_KEY, c.threads);
    if (c.refresh != nullptr) config.set(PROVIDER_SECTION, PROVIDER_REFRESH_IN_PLACE_KEY, c.refresh);
    CacheOptions options = providerCacheOptions(config.object());
    std::string what = std::string(c.threads ? c.threads : "-") + "/" + (c.refresh ? c.refresh : "-");
    EXPECT_EQ(options.threads, c.wantThreads) << what;
    EXPECT_EQ(options.refreshInPlace, c.wantRefresh) << what;
    // Neither key touches the walk, so it must stay Chosen in every row.
    EXPECT_EQ(options.walk, ExtractionWalk::Chosen) << what;
  }
  CacheOptions none = providerCacheOptions(nullptr);
  EXPECT_EQ(none.threads, PROVIDER_THREADS_DEFAULT);
  EXPECT_FALSE(none.refreshInPlace);
}

}  // namespace
