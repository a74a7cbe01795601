// The cache validity fingerprints: root keys, exclusion fingerprints and their file ex_hash, the
// paths fingerprint of a query, and the previous-provider file pr_hash.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <string>

#include "cache/exclude_fingerprints.h"
#include "cache/previous_provider.h"
#include "checksums/md5.h"
#include "host/standin/cclog/host_logger.h"
#include "platform/platform.h"
#include "sidefiles/fingerprint_text.h"
#include "support/temp_directory.h"

namespace {

// Keeps the paths in the order given, which matters because both kinds of fingerprint hash the
// paths one after another in list order.
PathList paths(std::initializer_list<const char16_t*> texts) {
  PathList list;
  for (const char16_t* text : texts) list.emplace_back(text, true);
  return list;
}

// Gives the expected digest text straight from the raw bytes, so a test spells out the exact
// string it claims was hashed, with its slashes already converted where that applies. The result
// has 32 hex digits.
std::string md5Text(const std::string& bytes) {
  uint8_t digest[MD5_DIGEST_BYTES];
  md5Of(bytes.data(), bytes.size(), digest);
  return digestText(digest);
}

// The bytes of a file read through the real platform; "<missing>" when it cannot be opened.
std::string fileBytes(const std::u16string& path) {
  // A path with no native form and a file that cannot be opened give the same text, so a test
  // comparing with "<missing>" does not tell the two apart.
  std::string native;
  if (!systemPlatform().nativePath(path.c_str(), &native)) return "<missing>";
  FILE* file = fopen(native.c_str(), "rb");
  if (!file) return "<missing>";
  std::string bytes;
  // The buffer is appended by byte count and not as a C string, so zero bytes inside digests and
  // length fields are kept. The loop ends at the first read that returns nothing.
  char buffer[512];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, file)) > 0) bytes.append(buffer, n);
  fclose(file);
  return bytes;
}

// One ex_hash record as the file holds it.
std::string record(const std::string& key, const std::string& digest16) {
  // The layout is a four-byte length, lowest byte first, then the key without a terminator, then
  // the digest. "C:\Data" gives 07 00 00 00, seven key bytes and 16 digest bytes, 27 in all. The
  // digest's size is not checked here, so the caller must pass 16 bytes.
  uint32_t length = static_cast<uint32_t>(key.size());
  std::string bytes;
  for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<char>(length >> (8 * i)));
  return bytes + key + digest16;
}

// Writes a bare length field, for records whose stated length does not fit what follows. Shifting
// makes the byte order independent of the host: 260 becomes 04 01 00 00.
std::string u32le(uint32_t value) {
  std::string bytes;
  for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<char>(value >> (8 * i)));
  return bytes;
}

// What an empty exclude list is stored as: 16 raw zero bytes, which need the count constructor
// because a literal would end at its first zero.
const std::string ZEROS16(16, '\0');
const std::string DIGEST_A(16, 'a');
// Sixteen different bytes, so a digest read from a shifted position does not compare equal, which
// a run of one letter could hide.
const std::string DIGEST_B("0123456789abcdef");

class FingerprintFiles : public ::testing::Test {
 protected:
  // A fatal failure in SetUp keeps the test body from running, so the tests can use the directory
  // without checking it again.
  void SetUp() override { ASSERT_TRUE(temp.ok()); }
  // Only builds the path. The file does not exist until a test writes it, and the missing-file
  // test relies on that.
  std::u16string exHash() const { return temp.join(u"ex_hash"); }
  TempDirectory temp;
};

// --- Exclusion fingerprints --------------------------------------------------------------

TEST(ExcludeDigest, PathsAreHashedWithForwardSlashesAndNoSeparator) {
  // The second field is the exact byte string expected to go into MD5. Backslashes become forward
  // slashes, a trailing one stays, and nothing is put between paths, so "C:\a" and "D:\b\c" are
  // hashed as "C:/aD:/b/c".
  struct Case {
    PathList excludes;
    std::string hashed;
  } cases[] = {
      {paths({u"C:\\Data\\tmp"}), "C:/Data/tmp"},
      {paths({u"C:\\a", u"D:\\b\\c"}), "C:/aD:/b/c"},
      {paths({u"C:/mixed\\seps/"}), "C:/mixed/seps/"},
  };
  for (const Case& c : cases) {
    uint8_t digest[16];
    ExcludeFingerprints::digestOf(c.excludes, u"C:\\Data", "FS_Cache", true, digest);
    EXPECT_EQ(digestText(digest), md5Text(c.hashed)) << c.hashed;
  }
  // The first case again with the other flag value, which must not change the digest. The fixed
  // literal also checks md5Of itself, which the loop uses on both sides of its comparison.
  uint8_t digest[16];
  ExcludeFingerprints::digestOf(paths({u"C:\\Data\\tmp"}), u"C:\\Data", "FS_Cache", false, digest);
  EXPECT_EQ(digestText(digest), "b90e8a904bc08e27b7e0ae5b2d4a9adf");  // MD5 of C:/Data/tmp
}

TEST(ExcludeDigest, EmptyListIsSixteenZeroBytes) {
  uint8_t digest[16];
  // Filled with ones first, so the zeros found afterwards must have been written by digestOf. An
  // empty list is not the MD5 of no bytes, which would start with d41d.
  memset(digest, 0xff, sizeof digest);
  ExcludeFingerprints::digestOf(PathList(), u"C:\\Data", "FS_Cache", true, digest);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(digest), 16), ZEROS16);
}

TEST(ExcludeCompare, EmptyListWithoutStoredEntryDoesNotCompareEqual) {
  ExcludeFingerprints fingerprints;
  // An empty list hashes to zeros, and an entry never stored is traced as zeros too, so the bytes
  // alone would match. The valid flag is what makes this comparison fail until update has stored
  // the entry.
  EXPECT_FALSE(fingerprints.compare(PathList(), u"C:\\Data", "FS_Cache"));
  ASSERT_EQ(fingerprints.entries().count("C:\\Data"), 1u);  // the lookup made an empty entry
  EXPECT_FALSE(fingerprints.entries().at("C:\\Data").valid);
}

TEST(ExcludeCompare, NonEmptyListNeedsItsStoredFingerprint) {
  ExcludeFingerprints fingerprints;
  PathList excludes = paths({u"C:\\Data\\tmp"});
  EXPECT_FALSE(fingerprints.compare(excludes, u"C:\\Data", "FS_Cache"));
  // A null file path updates the map only. The failed compare before it stored no fingerprint, so
  // this call is what makes the next compare succeed.
  fingerprints.update(excludes, u"C:\\Data", nullptr, "FS_Cache");
  EXPECT_TRUE(fingerprints.compare(excludes, u"C:\\Data", "FS_Cache"));
  EXPECT_FALSE(fingerprints.compare(paths({u"C:\\Data\\other"}), u"C:\\Data", "FS_Cache"));
  EXPECT_FALSE(fingerprints.compare(PathList(), u"C:\\Data", "FS_Cache"));
  EXPECT_FALSE(fingerprints.compare(excludes, u"C:\\Data2", "FS_Cache"));
}

TEST(ExcludeCompare, RootWithAndWithoutTrailingBackslashShareOneKey) {
  ExcludeFingerprints fingerprints;
  PathList excludes = paths({u"C:\\Data\\tmp"});
  // Stored under the root with its backslash and found without it, because update and compare both
  // go through the same key form. A second entry here would mean that one of them used the raw
  // root.
  fingerprints.update(excludes, u"C:\\Data\\", nullptr, "FS_Cache");
  EXPECT_TRUE(fingerprints.compare(excludes, u"C:\\Data", "FS_Cache"));
  EXPECT_TRUE(fingerprints.compare(excludes, u"C:\\Data\\", "FS_Cache"));
  EXPECT_EQ(fingerprints.entries().size(), 1u);
  EXPECT_EQ(fingerprints.entries().begin()->first, "C:\\Data");
}

TEST(ExcludeCompare, TracesTheHashedPathsAndBothDigests) {
  // The capture has to exist before the call whose trace it collects.
  HostLogCapture capture;
  ExcludeFingerprints fingerprints;
  // The trace quotes the root in two forms: as passed, with its backslash, in the update line, and
  // as the map key, without it, in the stored digest line. Nothing was stored for this root, so
  // that digest shows as 32 zeros.
  fingerprints.compare(paths({u"C:\\Data\\tmp"}), u"C:\\Data\\", "FS_Cache");
  std::string log = capture.text();
  EXPECT_NE(log.find("FS_Cache::compareMd5OfExclude - md5 update for 'C:\\Data\\' path of 'C:/Data/tmp'\n"),
            std::string::npos)
      << log;
  EXPECT_NE(
      log.find("FS_Cache::compareMd5OfExclude - md5 res returned: 'b90e8a904bc08e27b7e0ae5b2d4a9adf'\n"),
      std::string::npos)
      << log;
  EXPECT_NE(log.find("FS_Cache::compareMd5OfExclude - md5 res for filename 'C:\\Data': '" +
                     std::string(32, '0') + "'\n"),
            std::string::npos)
      << log;
}

// --- The ex_hash file --------------------------------------------------------------------

TEST_F(FingerprintFiles, UpdateWithEmptyListStoresZerosAndWritesTheFile) {
  ExcludeFingerprints fingerprints;
  // This leaves an entry that is not valid, so the update below has to turn an existing entry
  // valid and not just insert a new one.
  EXPECT_FALSE(fingerprints.compare(PathList(), u"C:\\Data", "FS_Cache"));
  fingerprints.update(PathList(), u"C:\\Data", exHash().c_str(), "FS_Cache");
  EXPECT_TRUE(fingerprints.entries().at("C:\\Data").valid);
  EXPECT_EQ(fileBytes(exHash()), record("C:\\Data", ZEROS16));
  EXPECT_TRUE(fingerprints.compare(PathList(), u"C:\\Data", "FS_Cache"));
}

TEST_F(FingerprintFiles, WritesValidEntriesInByteOrderOfTheKeys) {
  HostLogCapture capture;
  ExcludeFingerprints fingerprints;
  fingerprints.compare(PathList(), u"C:\\Aaa", "FS_Cache");  // looked up only: not written
  fingerprints.update(paths({u"D:\\x\\tmp"}), u"D:\\x", nullptr, "FS_Cache");
  fingerprints.update(paths({u"C:\\b\\tmp"}), u"C:\\b", nullptr, "FS_Cache");
  // Only this call passes a file path, yet it writes the whole map, so the two roots updated
  // earlier appear in the file as well.
  fingerprints.update(PathList(), u"C:\\B", exHash().c_str(), "FS_Cache");
  // Keys are compared as bytes and case counts: "C:\B" and "C:\b" are two entries, and B (0x42)
  // sorts before b (0x62). "C:\Aaa" would come first but is left out because it is not valid.
  std::string expected = record("C:\\B", ZEROS16);
  uint8_t digest[16];
  md5Of("C:/b/tmp", 8, digest);
  expected += record("C:\\b", std::string(reinterpret_cast<char*>(digest), 16));
  md5Of("D:/x/tmp", 8, digest);
  expected += record("D:\\x", std::string(reinterpret_cast<char*>(digest), 16));
  EXPECT_EQ(fileBytes(exHash()), expected);
  std::string log = capture.text();
  // Every entry is traced as it is visited, the one not written too.
  EXPECT_NE(log.find("FS_Cache::writeMd5File - md5 write of 'C:\\Aaa'\n"), std::string::npos) << log;
  EXPECT_NE(log.find("FS_Cache::updateMd5OfExclude - md5 update for 'D:\\x' path of 'D:/x/tmp'\n"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("FS_Cache::updateMd5OfExclude - md5 returned: '" + md5Text("D:/x/tmp") + "'\n"),
            std::string::npos)
      << log;
}

TEST_F(FingerprintFiles, WrittenFileReadsBackIntoEqualFingerprints) {
  ExcludeFingerprints written;
  PathList dataExcludes = paths({u"C:\\Data\\tmp", u"C:\\Data\\cache"});
  written.update(dataExcludes, u"C:\\Data", nullptr, "FS_Cache");
  written.update(PathList(), u"E:\\", nullptr, "FS_Cache");
  // The root has 303 characters, so it is stored under a key cut to 259 bytes, the longest length
  // the reader accepts.
  std::u16string longRoot = u"C:\\" + std::u16string(300, u'l');
  written.update(paths({u"C:\\x"}), longRoot.c_str(), exHash().c_str(), "FS_Cache");

  ExcludeFingerprints read;
  read.readFile(exHash().c_str());
  ASSERT_EQ(read.entries().size(), 3u);
  // Goes through the written entries; with the count checked above, this also rules out extra
  // entries in the map read back.
  for (const auto& item : written.entries()) {
    ASSERT_EQ(read.entries().count(item.first), 1u) << item.first;
    EXPECT_TRUE(read.entries().at(item.first).valid);
    EXPECT_EQ(memcmp(read.entries().at(item.first).digest, item.second.digest, 16), 0) << item.first;
  }
  EXPECT_TRUE(read.compare(dataExcludes, u"C:\\Data\\", "FS_Cache"));
  EXPECT_TRUE(read.compare(PathList(), u"E:", "FS_Cache"));
  // The full root is passed again and cut the same way, so it reaches the key that was read from
  // the file.
  EXPECT_TRUE(read.compare(paths({u"C:\\x"}), longRoot.c_str(), "FS_Cache"));
  EXPECT_FALSE(read.compare(paths({u"C:\\Data\\tmp"}), u"C:\\Data", "FS_Cache"));
}

TEST_F(FingerprintFiles, UnwritableFileIsSkippedSilently) {
  ExcludeFingerprints fingerprints;
  // The parent directory does not exist and update does not create it. The failed write must not
  // undo the entry in memory, which the next compare in a running process depends on.
  std::u16string path = temp.join(u"missing-dir\\ex_hash");
  fingerprints.update(paths({u"C:\\a\\b"}), u"C:\\a", path.c_str(), "FS_Cache");
  EXPECT_TRUE(fingerprints.entries().at("C:\\a").valid);
  EXPECT_EQ(fileBytes(path), "<missing>");
}

TEST_F(FingerprintFiles, MissingFileLeavesTheMapAsItIs) {
  ExcludeFingerprints fingerprints;
  fingerprints.update(paths({u"C:\\a\\b"}), u"C:\\a", nullptr, "FS_Cache");
  // The file was never written, since update got a null path. Neither an absent file nor a null
  // path may clear what the map holds.
  fingerprints.readFile(exHash().c_str());
  fingerprints.readFile(nullptr);
  ASSERT_EQ(fingerprints.entries().size(), 1u);
  EXPECT_TRUE(fingerprints.compare(paths({u"C:\\a\\b"}), u"C:\\a", "FS_Cache"));
}

TEST_F(FingerprintFiles, ReadingKeepsEntriesAndOverwritesThoseItReads) {
  ExcludeFingerprints fingerprints;
  fingerprints.update(paths({u"C:\\a\\b"}), u"C:\\a", nullptr, "FS_Cache");
  fingerprints.update(paths({u"C:\\k\\b"}), u"C:\\k", nullptr, "FS_Cache");
  // These bytes are not the digest of the excludes stored for "C:\k", so finding them afterwards
  // proves that the file's record replaced the entry. "C:\a" is not in the file and keeps its own.
  ASSERT_TRUE(temp.writeFile(u"ex_hash", record("C:\\k", DIGEST_B)));
  fingerprints.readFile(exHash().c_str());
  ASSERT_EQ(fingerprints.entries().size(), 2u);
  EXPECT_TRUE(fingerprints.compare(paths({u"C:\\a\\b"}), u"C:\\a", "FS_Cache"));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(fingerprints.entries().at("C:\\k").digest), 16),
            DIGEST_B);
}

// A damaged ex_hash is read up to its first record that is cut short or whose length field
// could not be a key written here (260 or more); the whole records before it are kept.
TEST_F(FingerprintFiles, DamagedFilesLoadTheWholeRecordsBeforeTheDamage) {
  // Each record is 4 + 6 + 16 = 26 bytes, 52 together. The cuts below leave 47 bytes (11 of the
  // second digest), 32 (two bytes of the second key) and 28 (half of the second length).
  std::string two = record("C:\\one", DIGEST_A) + record("D:\\two", DIGEST_B);
  std::string key259(259, 'k');
  // A key holding a zero byte is stored only up to that byte, but all nine bytes its length states
  // are consumed, so the record after it still loads. A refused length ends the reading instead,
  // even when a whole record follows.
  struct Case {
    const char* what;
    std::string bytes;
    std::map<std::string, std::string> loaded;
  } cases[] = {
      {"zero bytes", "", {}},
      {"whole records", two, {{"C:\\one", DIGEST_A}, {"D:\\two", DIGEST_B}}},
      {"cut in a digest", two.substr(0, two.size() - 5), {{"C:\\one", DIGEST_A}}},
      {"cut in a key", two.substr(0, record("C:\\one", DIGEST_A).size() + 6), {{"C:\\one", DIGEST_A}}},
      {"cut in a length", two.substr(0, record("C:\\one", DIGEST_A).size() + 2), {{"C:\\one", DIGEST_A}}},
      {"three length bytes", u32le(3).substr(0, 3), {}},
      {"length 260",
       record("C:\\one", DIGEST_A) + u32le(260) + std::string(260, 'x') + DIGEST_B +
           record("D:\\two", DIGEST_B),
       {{"C:\\one", DIGEST_A}}},
      {"length 0xFFFFFFFF",
       record("C:\\one", DIGEST_A) + u32le(0xFFFFFFFFu) + record("D:\\two", DIGEST_B),
       {{"C:\\one", DIGEST_A}}},
      {"length 259", record(key259, DIGEST_A), {{key259, DIGEST_A}}},
      {"empty key", record("", DIGEST_B), {{"", DIGEST_B}}},
      {"zero inside a key",
       record(std::string("C:\\a\0junk", 9), DIGEST_A) + record("D:\\two", DIGEST_B),
       {{"C:\\a", DIGEST_A}, {"D:\\two", DIGEST_B}}},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(temp.writeFile(u"ex_hash", c.bytes)) << c.what;
    // A new object for each case, because readFile adds to the map and would otherwise keep
    // entries from the case before.
    ExcludeFingerprints fingerprints;
    fingerprints.readFile(exHash().c_str());
    std::map<std::string, std::string> loaded;
    for (const auto& item : fingerprints.entries()) {
      EXPECT_TRUE(item.second.valid) << c.what;
      loaded[item.first] = std::string(reinterpret_cast<const char*>(item.second.digest), 16);
    }
    // Comparing whole maps also catches an entry that should not have been loaded.
    EXPECT_EQ(loaded, c.loaded) << c.what;
  }
}

TEST_F(FingerprintFiles, RandomBytesLoadOnlyBoundedKeys) {
  // The fixed seed gives the same bytes on each run, so a failing round can be repeated.
  std::mt19937 random(20261224);
  // A random 32-bit length is almost never below 260, so reading would mostly stop at once. Even
  // rounds with at least four bytes therefore start with a length from 0 to 299, which covers
  // accepted and refused values.
  for (int round = 0; round < 200; ++round) {
    std::string bytes(random() % 2048, '\0');
    for (char& byte : bytes) byte = static_cast<char>(random());
    // Small length fields make the reader go deeper into the file.
    if (bytes.size() >= 4 && round % 2 == 0) bytes.replace(0, 4, u32le(random() % 300));
    ASSERT_TRUE(temp.writeFile(u"ex_hash", bytes));
    ExcludeFingerprints fingerprints;
    fingerprints.readFile(exHash().c_str());
    for (const auto& item : fingerprints.entries()) {
      EXPECT_LE(item.first.size(), FINGERPRINT_TEXT_BYTES);
      EXPECT_TRUE(item.second.valid);
    }
  }
}

// --- The paths fingerprint ---------------------------------------------------------------

TEST(PathsFingerprint, HashesIncludesBreakAndExcludes) {
  // Unlike the exclusion digest, backslashes are kept here. The break marks where the includes
  // end, and it counts even with both lists empty: that result differs from
  // d41d8cd98f00b204e9800998ecf8427e, the MD5 of no bytes.
  EXPECT_EQ(getMd5OfPaths(paths({u"C:\\a"}), PathList(), "FS_Cache"), "60016d82412f626ffa37e788705d55a3");
  EXPECT_EQ(getMd5OfPaths(paths({u"C:\\a", u"C:\\b"}), paths({u"C:\\a\\x"}), "FS_Cache"),
            "07a43b1d2d25add816e860d158ae053a");  // C:\aC:\b**BREAK**C:\a\x
  EXPECT_EQ(getMd5OfPaths(PathList(), PathList(), "FS_Cache"), "2ff17597ae87944419444971273277b6");
  // Paths are hashed as they stand: a trailing backslash changes the fingerprint.
  EXPECT_NE(getMd5OfPaths(paths({u"C:\\a\\"}), PathList(), "FS_Cache"),
            getMd5OfPaths(paths({u"C:\\a"}), PathList(), "FS_Cache"));
}

TEST(PathsFingerprint, MediaPrefixedIncludeGivesEmptyText) {
  // One include is enough to empty the result, wherever it stands in the list. It must begin with
  // "$remote::", "$all::" or "$other::" in either case; a single colon, "$local::" or the prefix
  // further inside the path leaves an ordinary path.
  struct Case {
    PathList includes;
    const char* expected;  // null: a 32-digit fingerprint
  } cases[] = {
      {paths({u"$Remote::x"}), ""},         {paths({u"C:\\a", u"$all::x"}), ""}, {paths({u"$OTHER::*"}), ""},
      {paths({u"$remote::"}), ""},          {paths({u"$remote:x"}), nullptr},    {paths({u"$rem"}), nullptr},
      {paths({u"$local::C:\\a"}), nullptr}, {paths({u"C:\\$all::"}), nullptr},
  };
  for (const Case& c : cases) {
    std::string result = getMd5OfPaths(c.includes, paths({u"C:\\x"}), "FS_Cache");
    if (c.expected) {
      EXPECT_EQ(result, c.expected);
    } else {
      // Only the length is checked, to tell a fingerprint from the empty text; the exact values
      // are covered by the test above.
      EXPECT_EQ(result.size(), 32u) << result;
    }
  }
}

TEST(PathsFingerprint, TracesIncludesUpToTheMediaPrefixAndTheResult) {
  HostLogCapture capture;
  // The walk stops at the prefixed include before tracing it, so neither it nor "C:\z" appears in
  // the log. The result line is still written, with nothing between its quotes.
  EXPECT_EQ(getMd5OfPaths(paths({u"C:\\a", u"$all::x", u"C:\\z"}), PathList(), "FS_Cache"), "");
  std::string log = capture.text();
  EXPECT_NE(log.find("FS_Cache::getMd5OfPaths - md5 get of 'C:\\a'\n"), std::string::npos) << log;
  EXPECT_EQ(log.find("md5 get of '$all::x'"), std::string::npos) << log;
  EXPECT_EQ(log.find("md5 get of 'C:\\z'"), std::string::npos) << log;
  EXPECT_NE(log.find("FS_Cache::getMd5OfPaths - md5 returned: ''\n"), std::string::npos) << log;
}

// --- The previous provider ---------------------------------------------------------------

TEST(PreviousProviderPath, FollowsTheCacheDirectory) {
  PreviousProvider provider(u"provider_remote_cache");
  EXPECT_TRUE(provider.path().empty());
  // With no cache directory the path is empty, and both calls report failure through their return
  // value.
  EXPECT_FALSE(provider.readPrHash());
  EXPECT_FALSE(provider.writePrHash());
  provider.setCacheDir(u"C:\\__user1");
  EXPECT_EQ(provider.path(), u"C:\\__user1\\pr_hash");
  // A null directory takes the path back to empty, as in a new object.
  provider.setCacheDir(nullptr);
  EXPECT_TRUE(provider.path().empty());
}

TEST_F(FingerprintFiles, PrHashHoldsTheDigestOfTheProviderName) {
  PreviousProvider writer(u"provider_remote_cache");
  writer.setCacheDir(temp.path().c_str());
  ASSERT_TRUE(writer.writePrHash());
  std::string bytes = fileBytes(temp.join(u"pr_hash"));
  ASSERT_EQ(bytes.size(), 16u);
  // The file holds the 16 raw digest bytes and no hex text, so they are turned into digits only
  // for this comparison.
  EXPECT_EQ(digestText(reinterpret_cast<const uint8_t*>(bytes.data())), "0bbd834b0d7ab8324a87a0f4d9602ba8");

  PreviousProvider reader(u"another_provider");
  reader.setCacheDir(temp.path().c_str());
  ASSERT_TRUE(reader.readPrHash());
  // The name passed in is hashed and compared with the digest last read, so the reader's own name
  // does not match here. Case counts, as the third check shows.
  EXPECT_TRUE(reader.matchesPrHash(u"provider_remote_cache"));
  EXPECT_FALSE(reader.matchesPrHash(u"another_provider"));
  EXPECT_FALSE(reader.matchesPrHash(u"Provider_remote_cache"));
  // Writing replaces the file with the reader's own name.
  ASSERT_TRUE(reader.writePrHash());
  // The writer still holds the digest of its own name from its earlier write, so it has to read
  // the file again to see the replacement.
  ASSERT_TRUE(writer.readPrHash());
  EXPECT_TRUE(writer.matchesPrHash(u"another_provider"));
}

// A write after a read that found exactly the provider's own digest leaves the file as it is (the
// sentinel put in its place after the read stays); any other file read is replaced by the digest.
TEST_F(FingerprintFiles, PrHashIsRewrittenOnlyWhenItSaysOtherwise) {
  PreviousProvider own(u"provider_remote_cache");
  own.setCacheDir(temp.path().c_str());
  ASSERT_TRUE(own.writePrHash());
  const std::string digest = fileBytes(temp.join(u"pr_hash"));
  const std::string sentinel(16, 'S');
  struct Case {
    const char* what;
    bool present;
    std::string bytes;
    bool rewritten;
  } cases[] = {
      {"its own digest", true, digest, false},
      {"its own digest and more", true, digest + "x", true},
      {"another provider's digest", true, DIGEST_B, true},
      {"too short", true, digest.substr(0, 15), true},
      {"no file", false, "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    systemPlatform().removeFile(temp.join(u"pr_hash").c_str());
    if (c.present) {
      ASSERT_TRUE(temp.writeFile(u"pr_hash", c.bytes));
    }
    PreviousProvider provider(u"provider_remote_cache");
    provider.setCacheDir(temp.path().c_str());
    provider.readPrHash();
    ASSERT_TRUE(temp.writeFile(u"pr_hash", sentinel));
    EXPECT_TRUE(provider.writePrHash());
    EXPECT_EQ(fileBytes(temp.join(u"pr_hash")), c.rewritten ? digest : sentinel);
    EXPECT_TRUE(provider.matchesPrHash(u"provider_remote_cache"));
  }
}

TEST_F(FingerprintFiles, PrHashReadNeedsSixteenBytes) {
  // Fewer than 16 bytes is a failed read; anything after the first 16 is ignored, so the longer
  // file gives the same digest as the exact one.
  struct Case {
    const char* what;
    std::string bytes;
    bool read;
  } cases[] = {
      {"empty", "", false},
      {"15 bytes", std::string(15, 'x'), false},
      {"16 bytes", DIGEST_B, true},
      {"longer", DIGEST_B + "trailing", true},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(temp.writeFile(u"pr_hash", c.bytes));
    PreviousProvider provider(u"p");
    provider.setCacheDir(temp.path().c_str());
    EXPECT_EQ(provider.readPrHash(), c.read) << c.what;
    if (c.read) {
      EXPECT_EQ(std::string(reinterpret_cast<const char*>(provider.digest()), 16), DIGEST_B);
    }
  }
  PreviousProvider missing(u"p");
  // Setting the directory does not create it, and neither does writing, so both calls fail.
  missing.setCacheDir(temp.join(u"nowhere").c_str());
  EXPECT_FALSE(missing.readPrHash());
  EXPECT_FALSE(missing.writePrHash());  // the directory does not exist
}

TEST(PreviousProviderDigest, NullNameIsTheEmptyName) {
  PreviousProvider provider(nullptr);
  provider.writePrHash();  // no path: only the digest is kept
  // Null and empty names both hash no bytes, on the constructor's side and in the argument, and
  // the literal below is the MD5 of empty input.
  EXPECT_TRUE(provider.matchesPrHash(u""));
  EXPECT_TRUE(provider.matchesPrHash(nullptr));
  EXPECT_EQ(digestText(provider.digest()), "d41d8cd98f00b204e9800998ecf8427e");
}

}  // namespace
