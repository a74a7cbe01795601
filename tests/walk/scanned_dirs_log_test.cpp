// Tests of the scanned-directories trace log: its file, its lines and the depth limit.
#include "walk/scanned_dirs_log.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "host/standin/zytcfg/key_store.h"
#include "host/zytcfg.h"
#include "platform/drive_map.h"
#include "platform/platform.h"
#include "support/memory_machine.h"
#include "support/scoped_platform.h"
#include "support/temp_directory.h"

namespace {

// Sets a configuration key for the life of a scope.
class ScopedKey {
 public:
  // The destructor unsets the key instead of bringing back an earlier value, so two scopes of the
  // same key must not be nested.
  ScopedKey(const char* key, const char* value) : key_(key) { hostKeysSet(key, value); }
  ~ScopedKey() { hostKeysSet(key_, nullptr); }

 private:
  // The pointer is kept, not the text, so the key name must outlive the scope; the tests pass
  // string literals.
  const char* key_;
};

// The narrow Windows form of a wide path, as the configuration holds it.
std::string narrowPath(const std::u16string& path) {
  std::string narrow;
  // A failed conversion marks the test as failed but does not stop it; the caller goes on with
  // whatever narrow holds.
  EXPECT_TRUE(systemPlatform().toNarrow(path.c_str(), &narrow));
  return narrow;
}

// The text of a file read in text mode (line breaks as '\n'); "<absent>" when it cannot be read.
std::string readText(const std::u16string& path) {
  std::string native;
  // fopen needs the platform's own form of the path, since a path with a drive letter may be
  // mapped to a directory elsewhere.
  if (!systemPlatform().nativePath(path.c_str(), &native)) return "<absent>";
  FILE* file = std::fopen(native.c_str(), "r");
  if (!file) return "<absent>";
  std::string text;
  char buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof(buffer), file)) > 0) text.append(buffer, n);
  std::fclose(file);
  return text;
}

const char LOG_HEADER[] = "LIST OF SCANNED DIRECTORIES DURING SOFTWARE SCAN:\n";

// True for a text of the form 2026-01-31T08:15:00.
bool isTimeStamp(const std::string& text) {
  // Each d stands for one digit and other characters must match as they are. Only the shape is
  // checked, so 9999-99-99T99:99:99 passes too.
  const std::string shape = "dddd-dd-ddTdd:dd:dd";
  if (text.size() != shape.size()) return false;
  for (size_t i = 0; i < shape.size(); ++i) {
    bool digit = text[i] >= '0' && text[i] <= '9';
    // The condition picks what counts as a mismatch: at a d position anything but a digit,
    // elsewhere any character that differs from the shape.
    if (shape[i] == 'd' ? !digit : text[i] != shape[i]) return false;
  }
  return true;
}

// Splits at line breaks and drops them. A final line break adds no empty line, but an empty line
// in the middle is kept: "a\n\nb\n" gives "a", "" and "b".
std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

// Values made of digits alone are taken up to 99999, leading zeros included; unset, empty, signed,
// spaced, fractional or larger values give 4. The 26-digit row makes sure that a number too large
// for the integer type also ends at 4 and does not wrap into range.
TEST(TraceNestedFolderLimit, TableOfValues) {
  const struct {
    const char* value;  // null: the key is not set
    int32_t expected;
  } cases[] = {
      {nullptr, 4},     {"", 4},    {"12a", 4}, {"-1", 4}, {"100000", 4},
      {"99999", 99999}, {"007", 7}, {"0", 0},   {"4", 4},  {"99999999999999999999999999", 4},
      {"+5", 4},        {"5 ", 4},  {"1.5", 4},
  };
  for (const auto& c : cases) {
    // The key lives for one round of the loop, so the null row really runs with the key unset.
    ScopedKey key("trace_nested_folder_limit", c.value);
    EXPECT_EQ(c.expected, getTraceNestedFolderLimit()) << (c.value ? c.value : "<unset>");
  }
}

TEST(ScannedDirsLog, WritesHeaderLinesAndSummary) {
  TempDirectory temp;
  ASSERT_TRUE(temp.ok());
  ScopedKey key("common_trace_path", narrowPath(temp.path()).c_str());
  FILE* log = nullptr;
  ASSERT_EQ(0, openScannedDirsLog(&log));
  ASSERT_NE(nullptr, log);
  logScannedDir(log, u"C:\\Program Files\\*");
  logScannedDir(log, u"C:\\M\u00fcll\\*");
  logScannedDirsLine(log, "IMPORTANT: 3 directories and 7 files scanned");
  // Closing takes the address of the pointer and resets it to null. The file is read only after
  // this, when buffered lines have reached the disk.
  closeScannedDirsLog(&log);
  EXPECT_EQ(nullptr, log);
  std::string text = readText(temp.join(u"traceZYT_scanned_dirs.log"));
  std::string muell;
  // The bytes for the u with umlaut depend on the platform's narrow encoding, so the expected text
  // comes from the same conversion and is not spelled out.
  ASSERT_TRUE(systemPlatform().toNarrow(u"C:\\M\u00fcll\\*", &muell));
  ASSERT_EQ('\n', text.back()) << text;
  std::vector<std::string> lines = linesOf(text);
  ASSERT_EQ(4u, lines.size()) << text;
  // linesOf removed the line break that LOG_HEADER ends with, so it is put back for the
  // comparison.
  EXPECT_EQ(std::string(LOG_HEADER), lines[0] + "\n");
  // Length of a stamp such as 2026-01-31T08:15:00; the space and the quoted pattern follow
  // directly.
  const size_t stamp = 19;
  EXPECT_TRUE(isTimeStamp(lines[1].substr(0, stamp))) << lines[1];
  EXPECT_EQ(" 'C:\\Program Files\\*'", lines[1].substr(stamp));
  EXPECT_TRUE(isTimeStamp(lines[2].substr(0, stamp))) << lines[2];
  EXPECT_EQ(" '" + muell + "'", lines[2].substr(stamp));
  // Unlike the directory lines, this one carries neither stamp nor quotes.
  EXPECT_EQ("IMPORTANT: 3 directories and 7 files scanned", lines[3]);
}

TEST(ScannedDirsLog, EachOpeningReplacesTheFile) {
  TempDirectory temp;
  ASSERT_TRUE(temp.ok());
  ScopedKey key("common_trace_path", narrowPath(temp.path()).c_str());
  FILE* log = nullptr;
  ASSERT_EQ(0, openScannedDirsLog(&log));
  logScannedDirsLine(log, "first");
  closeScannedDirsLog(&log);
  ASSERT_EQ(0, openScannedDirsLog(&log));
  closeScannedDirsLog(&log);
  // Only the header is left: the second opening emptied the file, so "first" is gone and nothing
  // was appended.
  EXPECT_EQ(std::string(LOG_HEADER), readText(temp.join(u"traceZYT_scanned_dirs.log")));
}

TEST(ScannedDirsLog, TrailingBackslashGivesADoubledOneThatStillOpens) {
  TempDirectory temp;
  ASSERT_TRUE(temp.ok());
  // The path setting now ends in a backslash before the file name is joined to it; finding the
  // header under the normal path shows that the same file was reached.
  ScopedKey key("common_trace_path", (narrowPath(temp.path()) + "\\").c_str());
  FILE* log = nullptr;
  ASSERT_EQ(0, openScannedDirsLog(&log));
  closeScannedDirsLog(&log);
  EXPECT_EQ(std::string(LOG_HEADER), readText(temp.join(u"traceZYT_scanned_dirs.log")));
}

TEST(ScannedDirsLog, UnopenableFileLeavesNoLog) {
  TempDirectory temp;
  ASSERT_TRUE(temp.ok());
  // The directory is never created, so the opening has to fail; the last check shows that the log
  // does not create it either.
  ScopedKey key("common_trace_path", narrowPath(temp.join(u"no such directory")).c_str());
  FILE* log = nullptr;
  EXPECT_EQ(1, openScannedDirsLog(&log));
  EXPECT_EQ(nullptr, log);
  // errno is looked at before the log calls below, any of which could change it.
  EXPECT_NE(0, errno);
  // Writes and closing without a log do nothing.
  logScannedDir(log, u"C:\\*");
  logScannedDirsLine(log, "summary");
  closeScannedDirsLog(&log);
  EXPECT_EQ(nullptr, log);
  EXPECT_EQ("<absent>", readText(temp.join(u"no such directory\\traceZYT_scanned_dirs.log")));
}

TEST(ScannedDirsLog, OpensThroughTheDriveMapNatively) {
  if (platformIsWindows()) GTEST_SKIP() << "drive letters are mapped to directories only natively";
  TempDirectory temp;
  ASSERT_TRUE(temp.ok());
  std::string nativeRoot;
  ASSERT_TRUE(systemPlatform().nativePath(temp.path().c_str(), &nativeRoot));
  // With L: standing for the temporary directory, L:\logs is its subfolder logs.
  ASSERT_TRUE(setDriveMapping(u'L', nativeRoot));
  {
    // The inner block ends the key's scope before the mapping it refers to is removed.
    ScopedKey key("common_trace_path", "L:\\logs");
    ASSERT_TRUE(temp.makeDir(u"logs"));
    FILE* log = nullptr;
    EXPECT_EQ(0, openScannedDirsLog(&log));
    closeScannedDirsLog(&log);
  }
  removeDriveMapping(u'L');
  // Read through the temporary directory's own path, with L: already unmapped, which proves that
  // the file landed in the real folder.
  EXPECT_EQ(std::string(LOG_HEADER), readText(temp.join(u"logs\\traceZYT_scanned_dirs.log")));
}

TEST(CurrentTimeStamp, IsThePlatformClockInLocalTime) {
  MemoryMachine machine;
  ScopedPlatform scoped(machine);
  const int64_t seconds = 1769847300;  // 2026-01-31T08:15:00 UTC
  machine.setClock(seconds, 1000);
  std::time_t time = static_cast<std::time_t>(seconds);
  char expected[80];
  // The expected text goes through localtime as well, so the test holds in whatever time zone it
  // runs.
  ASSERT_NE(0u, std::strftime(expected, sizeof(expected), "%Y-%m-%dT%H:%M:%S", std::localtime(&time)));
  EXPECT_EQ(std::string(expected), currentTimeStamp());
  EXPECT_TRUE(isTimeStamp(currentTimeStamp()));
  // Position 16 is the colon before the seconds. 1769847300 is a multiple of 60, so they are 00
  // wherever the zone offset is in whole minutes.
  EXPECT_EQ(":00", currentTimeStamp().substr(16));
}

}  // namespace

namespace {

TEST(ScannedDirsLog, PatternThePlatformCannotConvertIsStillWritten) {
  MemoryMachine machine;  // converts to UTF-8, which holds no lone surrogate
  ScopedPlatform scoped(machine);
  std::string probe;
  // Makes sure that the conversion really fails on this machine; otherwise the check below would
  // not reach the fallback.
  ASSERT_FALSE(machine.toNarrow(u"a\xD800", &probe));
  FILE* file = std::tmpfile();
  ASSERT_NE(nullptr, file);
  // The y also ends the hex escape: a letter from a to f there would be read as part of the
  // number.
  logScannedDir(file, u"C:\\x\xD800y\u00e9\\*");
  // The same stream was just written, and C requires a repositioning before it is read.
  std::rewind(file);
  char line[256] = {};
  ASSERT_NE(nullptr, std::fgets(line, sizeof(line), file));
  std::fclose(file);
  std::string text(line);
  ASSERT_GT(text.size(), 19u);
  EXPECT_TRUE(isTimeStamp(text.substr(0, 19))) << text;
  // Both units outside ASCII become question marks, even the e with acute accent, which UTF-8
  // could hold: once the conversion fails, the replacement covers the whole pattern, not just the
  // lone surrogate.
  EXPECT_EQ(" 'C:\\x?y?\\*'\n", text.substr(19));
}

}  // namespace
