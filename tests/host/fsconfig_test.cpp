// Tests of the host's configuration reader: the INI file form, typed reads and the layout the
// plug-in relies on.
#include "host/fsconfig.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "host/abi/fsconfig_calls.h"
#include "host/standin/cclog/host_logger.h"
#include "host/standin/objects/inifsconfig.h"

namespace {

const char INI_TEXT[] =
    "; top comment\n"
    "loose = before any section\n"
    "[fscanner.provider_remote_cache]\n"
    "  home =  D:\\cache\\  \n"
    "globalCache=false\n"
    "# hash comment = not a key\n"
    "count=42\n"
    "negative=-7\n"
    "notnumber=12a\n"
    "flag=Yes\n"
    "value=a;b#c=d\n"
    "garbage line\n"
    "[ other ]\r\n"
    "home=E:\\\r\n"
    "[FSCANNER.Provider_Remote_Cache]\n"
    "globalCache=true\n"  // later duplicate wins, across a reopened section
    "[empty]\n";

TEST(IniFsConfig, SectionsCommentsDefaultsAndDuplicates) {
  IniFsConfig config;
  HostLogCapture capture;
  config.loadText(INI_TEXT);
  EXPECT_NE(capture.text().find("line 12 skipped: 'garbage line'"), std::string::npos) << capture.text();
  const char* s = "fscanner.provider_remote_cache";
  // The rows show that the first equals sign splits a line and that # opens a comment only at the
  // start: value=a;b#c=d comes back whole as a;b#c=d, while the # line yields no key, so its
  // lookup falls back to dflt.
  struct Case {
    const char* section;
    const char* key;
    const char* defaultValue;
    std::string expected;
  } cases[] = {
      {s, "home", "C:\\", "D:\\cache\\"},
      {s, "globalCache", "false", "true"},
      {s, "GLOBALCACHE", "false", "true"},
      {s, "missing", "C:\\", "C:\\"},
      {s, "missing", nullptr, ""},
      {s, "# hash comment", "dflt", "dflt"},
      {s, "value", "", "a;b#c=d"},
      {"other", "home", "C:\\", "E:\\"},
      {"", "loose", "", "before any section"},
      {"empty", "home", "x", "x"},
      {"nosuchsection", "home", "y", "y"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(config.getValue(c.section, c.key, c.defaultValue), c.expected) << c.section << "/" << c.key;
  }
  EXPECT_TRUE(config.hasKey(s, "count"));
  EXPECT_FALSE(config.hasKey(s, "missing"));
  EXPECT_EQ(config.getIntValue(s, "count", 5), 42);
  EXPECT_EQ(config.getIntValue(s, "negative", 5), -7);
  // The whole value must be a number: 12a yields the default 5, where reading just its leading
  // digits would give 12.
  EXPECT_EQ(config.getIntValue(s, "notnumber", 5), 5);
  EXPECT_EQ(config.getIntValue(s, "missing", 5), 5);
  EXPECT_TRUE(config.getBoolValue(s, "flag", false));
  EXPECT_TRUE(config.getBoolValue(s, "globalCache", false));
  EXPECT_FALSE(config.getBoolValue(s, "home", false));
}

TEST(IniFsConfig, LoadFileAddsAndSetOverrides) {
  std::string path = ::testing::TempDir() + "inifsconfig_test.ini";
  FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fputs("[a]\nx=file\ny=file\n", f);
  std::fclose(f);
  IniFsConfig config;
  // Two keys are set ahead of the load to show that it merges: the file replaces x, while z, which
  // the file lacks, survives.
  config.set("a", "x", "before");
  config.set("a", "z", "kept");
  ASSERT_TRUE(config.loadFile(path.c_str()));
  EXPECT_EQ(config.getValue("a", "x", ""), "file");
  EXPECT_EQ(config.getValue("a", "z", ""), "kept");
  // Section and key names match without regard to case, so this replaces the y that came from the
  // file.
  config.set("A", "Y", "set");
  EXPECT_EQ(config.getValue("a", "y", ""), "set");
  // A null value removes the key, so the next read gets the caller's default.
  config.set("a", "y", nullptr);
  EXPECT_EQ(config.getValue("a", "y", "gone"), "gone");
  // A failed load leaves the earlier values in place, as the read of x below confirms.
  EXPECT_FALSE(config.loadFile((::testing::TempDir() + "no/such.ini").c_str()));
  EXPECT_FALSE(config.loadFile(nullptr));
  EXPECT_EQ(config.getValue("a", "x", ""), "file");
  std::remove(path.c_str());
}

// The plug-in reads the host options through the member right after the virtual table pointer.
TEST(FsConfig, HostOptionsIsTheFirstMember) {
  FsHostOptions options;
  IniFsConfig withOptions(&options);
  IniFsConfig ownOptions;
  IniFsConfig* configs[] = {&withOptions, &ownOptions};
  for (IniFsConfig* c : configs) {
    FsHostOptions* second;
    std::memcpy(&second, reinterpret_cast<const char*>(c->object()) + sizeof(void*), sizeof second);
    EXPECT_EQ(second, c->hostOptions());
    EXPECT_EQ(second, configHostOptions(c->object()));
    ASSERT_NE(second, nullptr);
  }
  EXPECT_EQ(withOptions.hostOptions(), &options);
  FsHostOptions* own = ownOptions.hostOptions();
  EXPECT_EQ(own->checksumFilter, nullptr);
  EXPECT_EQ(own->options, 0u);
  EXPECT_EQ(own->cacheRemoteDrives, 0);
  EXPECT_EQ(IniFsConfig(nullptr).hostOptions(), nullptr);
}

TEST(FsHostOptions, FieldOrder) {
  FsHostOptions o;
  const char* base = reinterpret_cast<const char*>(&o);
  EXPECT_EQ(reinterpret_cast<const char*>(&o.checksumFilter) - base, 0);
  // With 8-byte pointers the three expected offsets are 0, 8 and 12.
  EXPECT_EQ(reinterpret_cast<const char*>(&o.options) - base, static_cast<ptrdiff_t>(sizeof(void*)));
  EXPECT_EQ(reinterpret_cast<const char*>(&o.cacheRemoteDrives) - base,
            static_cast<ptrdiff_t>(sizeof(void*) + 4));
}

}  // namespace

namespace {

// The plug-in's reading of the configuration through the table (slot 3): the value comes back
// whole at every length (inline, a block, a big aligned block) and the host's string is freed.
TEST(FsConfig, ValuesOfEveryLengthComeThroughTheTable) {
  IniFsConfig config;
  for (size_t length : {0u, 7u, 15u, 16u, 200u, 4095u, 9000u}) {
    std::string value(length, 'v');
    if (length > 0) value[length - 1] = 'z';
    config.set("s", "k", value.c_str());
    EXPECT_EQ(configValue(config.object(), "s", "k", "default"), value) << length;
  }
  EXPECT_EQ(configValue(config.object(), "s", "absent", "the default, long enough for a block"),
            "the default, long enough for a block");
  EXPECT_EQ(configValue(config.object(), "s", "absent", nullptr), "");
}

}  // namespace
