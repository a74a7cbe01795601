// The walk reports of the cached roots and their file fsc_dir.report: what is stored reads back
// whole, and a damaged file gives back the whole records before the damage and nothing else.
#include "cache/root_reports.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "checksums/crc32.h"
#include "platform/platform.h"
#include "support/temp_directory.h"

namespace {

// A path that cannot be converted or opened gives a marker text instead of an empty string, so a
// file that was not written cannot be mistaken for an empty one.
std::string fileBytes(const std::u16string& path) {
  std::string native;
  if (!systemPlatform().nativePath(path.c_str(), &native)) return "<missing>";
  FILE* file = std::fopen(native.c_str(), "rb");
  if (!file) return "<missing>";
  std::string bytes;
  char buffer[512];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.append(buffer, n);
  std::fclose(file);
  return bytes;
}

// Writes the low width bytes, lowest first, whatever the byte order of the machine: le(305, 2)
// gives 0x31 0x01. Higher bytes are dropped without notice, so the value must fit the width, which
// may be at most 4.
std::string le(uint32_t value, int width) {
  std::string bytes;
  for (int i = 0; i < width; ++i) bytes.push_back(static_cast<char>(value >> (8 * i)));
  return bytes;
}

// A record as the file holds it, size field and CRC included.
std::string record(const std::string& key, uint32_t unlisted, uint32_t longPaths,
                   std::initializer_list<std::u16string> unlistedPaths,
                   std::initializer_list<std::u16string> samples) {
  // The key goes in as narrow bytes behind a 4-byte length. Both path counts are single bytes and
  // stand together before the first path; the paths follow, unlisted ones first, as a 2-byte count
  // of UTF-16 units and then the units.
  std::string body = le(uint32_t(key.size()), 4) + key + le(unlisted, 4) + le(longPaths, 4) +
                     le(uint32_t(unlistedPaths.size()), 1) + le(uint32_t(samples.size()), 1);
  for (const std::u16string& path : unlistedPaths) {
    body += le(uint32_t(path.size()), 2);
    for (char16_t unit : path) body += le(unit, 2);
  }
  for (const std::u16string& path : samples) {
    body += le(uint32_t(path.size()), 2);
    for (char16_t unit : path) body += le(unit, 2);
  }
  // The CRC covers the fields before it but not the size field, which is put in front afterwards
  // and counts the CRC. For the key "D:" with no paths the fields take 16 bytes, the size field
  // says 20 and the record is 24 bytes long.
  body += le(crc32Of(body.data(), body.size()), 4);
  return le(uint32_t(body.size()), 4) + body;
}

WalkReport reportOf(uint32_t unlisted, uint32_t longPaths, std::vector<std::u16string> unlistedPaths,
                    std::vector<std::u16string> samples) {
  WalkReport report;
  report.unlistedDirectories = unlisted;
  report.longPaths = longPaths;
  report.unlistedPaths = unlistedPaths;
  report.longPathSamples = samples;
  return report;
}

// Compares the path lists in order too, so a report whose paths were rearranged does not pass.
bool same(const WalkReport& a, const WalkReport& b) {
  return a.unlistedDirectories == b.unlistedDirectories && a.longPaths == b.longPaths &&
         a.unlistedPaths == b.unlistedPaths && a.longPathSamples == b.longPathSamples;
}

class RootReportsFile : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(temp.ok()); }
  std::u16string file() const { return temp.join(u"fsc_dir.report"); }
  TempDirectory temp;
};

TEST_F(RootReportsFile, StoredReportsReadBackWholeInKeyOrder) {
  // At 305 units the length needs both bytes of its field, and the path is longer than 260
  // characters.
  std::u16string longSample = u"C:\\b\\" + std::u16string(300, u'x');
  WalkReport empty;
  WalkReport full =
      reportOf(7, 2, {u"C:\\b\\1", u"C:\\b\\2", u"C:\\b\\3", u"C:\\b\\4", u"C:\\b\\\u00e9t\u00e9"},
               {longSample, u"C:\\b\\y\\*"});
  RootReports written;
  // The null path keeps this report in memory. The next store names the file and must write both,
  // sorted by key: C:\\b comes first although it was stored last.
  written.store(u"D:\\", empty, nullptr);
  written.store(u"C:\\b\\", full, file().c_str());  // the key drops the trailing backslash
  EXPECT_EQ(
      fileBytes(file()),
      record("C:\\b", 7, 2, {u"C:\\b\\1", u"C:\\b\\2", u"C:\\b\\3", u"C:\\b\\4", u"C:\\b\\\u00e9t\u00e9"},
             {longSample, u"C:\\b\\y\\*"}) +
          record("D:", 0, 0, {}, {}));

  // A second object that has stored nothing, so what it finds can only come from the file.
  RootReports read;
  read.readFile(file().c_str());
  ASSERT_EQ(2u, read.reports().size());
  ASSERT_NE(nullptr, read.find(u"C:\\b"));
  EXPECT_TRUE(same(full, *read.find(u"C:\\b")));
  ASSERT_NE(nullptr, read.find(u"D:\\"));
  EXPECT_TRUE(same(empty, *read.find(u"D:")));
  EXPECT_EQ(nullptr, read.find(u"C:\\b\\sub"));  // a root that was never built on its own
}

TEST_F(RootReportsFile, AMissingOrUnwritableFileChangesNothing) {
  RootReports reports;
  // The directory does not exist, so the write fails, but the report must still be found in
  // memory.
  reports.store(u"C:\\a", reportOf(1, 0, {u"C:\\a\\x"}, {}),
                temp.join(u"no-such-dir\\fsc_dir.report").c_str());
  ASSERT_NE(nullptr, reports.find(u"C:\\a"));
  reports.readFile(file().c_str());
  reports.readFile(nullptr);
  // Reading a missing file or a null path must neither drop the stored report nor add another.
  EXPECT_EQ(1u, reports.reports().size());
}

// A record that is cut short, whose size, key length or kept-path count is out of bounds, or
// whose CRC does not match ends the reading: the records before it are kept, none after it.
TEST_F(RootReportsFile, DamagedFilesLoadTheWholeRecordsBeforeTheDamage) {
  std::string one = record("C:\\one", 1, 0, {u"C:\\one\\x"}, {});
  std::string two = record("D:\\two", 0, 3, {}, {u"D:\\two\\long"});
  std::string flipped = two;
  // The last 4 bytes are the CRC and the 2 before them the final unit, so this hits the high byte
  // of the unit before that: the n of "long" becomes U+016E. The size still fits, which leaves the
  // CRC to give the damage away.
  flipped[flipped.size() - 7] ^= 0x01;  // a unit of the kept path
  std::string badCrc = two;
  badCrc[badCrc.size() - 1] ^= 0x80;
  // Size and CRC are right here, so the count itself has to be refused. Five kept paths are read
  // back in the test above.
  std::string sixPaths = record("D:\\two", 6, 0, {u"1", u"2", u"3", u"4", u"5", u"6"}, {});
  std::string longKey = record(std::string(260, 'k'), 0, 0, {}, {});
  std::string padded = two;  // a record whose size says more than its fields hold
  padded.insert(padded.size() - 4, "zz");
  // The two extra bytes sit before the CRC, so the size field and the CRC are both recomputed to
  // agree with them. What remains wrong is that the fields end two bytes short of the CRC.
  padded.replace(0, 4, le(uint32_t(padded.size() - 4), 4));
  // Leaves out the 4 bytes of the size field and the 4 of the old CRC, the same range that
  // record() sums.
  std::string repadded = padded.substr(4, padded.size() - 8);
  padded.replace(padded.size() - 4, 4, le(crc32Of(repadded.data(), repadded.size()), 4));
  struct Case {
    const char* what;
    std::string bytes;
    size_t loaded;
  } cases[] = {
      {"empty", "", 0},
      {"whole", one + two, 2},
      {"cut in the second record", one + two.substr(0, two.size() - 3), 1},
      {"cut in the size field", one + two.substr(0, 2), 1},
      {"a unit flipped", one + flipped, 1},
      {"the CRC flipped", one + badCrc, 1},
      {"six kept paths", one + sixPaths, 1},
      {"a key of 260 bytes", one + longKey, 1},
      {"fields shorter than the record", one + padded, 1},
      {"a size of 4 GiB", one + le(0xFFFFFFFFu, 4) + two, 1},
      {"a size below the CRC", one + le(3, 4) + "abc" + two, 1},
      {"zeros", std::string(64, '\0'), 0},
      {"damage first", "x" + one + two, 0},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(temp.writeFile(u"fsc_dir.report", c.bytes)) << c.what;
    RootReports read;
    read.readFile(file().c_str());
    EXPECT_EQ(c.loaded, read.reports().size()) << c.what;
    // A right count is not enough: the record before the damage must have kept its contents.
    if (c.loaded >= 1) {
      ASSERT_NE(nullptr, read.find(u"C:\\one")) << c.what;
      EXPECT_TRUE(same(reportOf(1, 0, {u"C:\\one\\x"}, {}), *read.find(u"C:\\one"))) << c.what;
    }
  }
}

}  // namespace
