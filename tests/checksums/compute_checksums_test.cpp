// computeChecksums over real files (values, Q32, open failures) and its read loop over a
// recording source (block sizes, Q32 alone, read errors).
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "checksum_test_support.h"
#include "checksums/checksum_source.h"
#include "checksums/checksums.h"
#include "platform/platform.h"

namespace {

using checksum_test::hexOf;
using checksum_test::RecordingSource;
using checksum_test::TempDir;
using checksum_test::testContent;

// Expected values of testContent(size), computed independently of this code.
struct FileCase {
  size_t size;
  uint32_t crc32;
  // For sizes up to 1024 this equals crc32. From 1025 bytes on it stays at the value of the first
  // 1024 bytes, so the larger rows share one q32.
  uint32_t q32;
  const char* md5;
  const char* sha256;
};

// The sizes sit on and beside the edges where the code changes step: 1023, 1024 and 1025 around
// the end of Q32's range, 4095, 4096 and 4097 around one read block, and 12289, which is three
// blocks of 4096 and one byte.
const FileCase FILE_CASES[] = {
    {0, 0x00000000u, 0x00000000u, "d41d8cd98f00b204e9800998ecf8427e",
     "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
    {9, 0x3d351cfeu, 0x3d351cfeu, "94b32a20105751663116174b88c2feeb",
     "172f3d817c5cccf034df5292b9dbc5490622eb8c21f8a342e695ece40044c4a7"},
    {600, 0x13255f36u, 0x13255f36u, "8bdff31d9d97425abd0679a445572ea7",
     "570cf2286cfe15209dbfd6f22bc50e3fed58a97a10a13981ac770e11f5d60eb9"},
    {1023, 0x450e1574u, 0x450e1574u, "0227562a6fb1af9003357902e7dad6a0",
     "0821902ae0859eb4a53a5df6bcd0570d51fe60b2dab56bba4de0fd42f78d53da"},
    {1024, 0xa82dbb30u, 0xa82dbb30u, "22e2d406e324489e89c592d5a6ea03a4",
     "9557fbb31024230d5aa3ce5ff624fd0d5374e15721d135dc27f99bb9031dc759"},
    {1025, 0x6a176739u, 0xa82dbb30u, "163af0b047765707016e43ff1798b412",
     "3fa7cbf56f7bf9fc434860093981c1e15684f2c9b0856332ebc06b71c0f0e3cb"},
    {4095, 0x00478ad1u, 0xa82dbb30u, "a46ea324737c78fd6b0d9d43c7794200",
     "725d5af151c350379b5e9529e23e472020a813004d1bcf0c7ec6cc4144e14c4b"},
    {4096, 0x0762e9e3u, 0xa82dbb30u, "b3a214e53a5c24dca2408a767c0d7666",
     "41ef439f20a6535aca0f6a9e7a92cdb296a94541e86635ef581581367e75434a"},
    {4097, 0x6fb87f78u, 0xa82dbb30u, "36daeae4a9966151359de3e2384ff8d0",
     "8e0ca21745a36d6580274100e0efaeb7eff51b8d172114d6c1762457eab50bbd"},
    {5000, 0x68efacd7u, 0xa82dbb30u, "3608cb514ef04b0b64ab0a6e50b2e6d1",
     "5456172ec85b9a8ae250eb177483eb921115de37966968f0bdd2f1eb4c7477a9"},
    {12289, 0x0ab664d9u, 0xa82dbb30u, "1cc62b2bf602282eeb7fe19f97a1b684",
     "cac0df427543ae1f9a9254184656f40c5c195f3573236d6a50191859b5dadbcb"},
};

// A record whose checksum fields hold a recognisable pattern, to see which ones were written.
constexpr uint32_t CRC_SENTINEL = 0x5A5A5A5Au;
constexpr uint32_t Q32_SENTINEL = 0xA5A5A5A5u;
// The texts must be what hexOf gives for the bytes sentinelRecord writes: 16 times 0x5A here and
// 32 times 0xA5 below. A change to either memset has to be made here too.
const std::string MD5_SENTINEL = "5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a";
const std::string SHA_SENTINEL = "a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5";

// The record starts with valid false, so a test that finds it true knows the call set it. Tests of
// failures that must clear the flag set it to true first.
ChecksumRecord sentinelRecord(uint32_t types) {
  ChecksumRecord record;
  record.valid = false;
  record.types = types;
  record.crc32 = CRC_SENTINEL;
  record.q32 = Q32_SENTINEL;
  std::memset(record.md5, 0x5A, sizeof record.md5);
  std::memset(record.sha256, 0xA5, sizeof record.sha256);
  return record;
}

// computeChecksums over the file at narrowPath (the machine's own form, as the temporary
// directory gives it), named in the platform's form; a null path stays null.
int32_t checksumsAt(ChecksumRecord& record, const char* narrowPath) {
  // Null goes straight to computeChecksums, because the conversion below needs a text and the null
  // case is meant to reach the code under test.
  if (narrowPath == nullptr) return computeChecksums(record, static_cast<const char16_t*>(nullptr));
  std::u16string wide;
  char16_t full[FS_MAX_PATH];
  // The order matters: fullPath reads wide, which toWide fills, and the || skips it when the
  // conversion failed.
  if (!systemPlatform().toWide(narrowPath, &wide) ||
      !systemPlatform().fullPath(wide.c_str(), full, FS_MAX_PATH)) {
    // The failure is recorded before the return, so a path that cannot be converted fails the test
    // even where the caller expects CHECKSUMS_OPEN_FAILED.
    ADD_FAILURE() << "no platform form of " << narrowPath;
    return CHECKSUMS_OPEN_FAILED;
  }
  return computeChecksums(record, full);
}

// Checks the four value fields only. Callers check valid themselves, since it is true after a
// request for no types and false after a failed open.
void expectUntouched(const ChecksumRecord& record) {
  EXPECT_EQ(CRC_SENTINEL, record.crc32);
  EXPECT_EQ(Q32_SENTINEL, record.q32);
  EXPECT_EQ(MD5_SENTINEL, hexOf(record.md5, sizeof record.md5));
  EXPECT_EQ(SHA_SENTINEL, hexOf(record.sha256, sizeof record.sha256));
}

TEST(ComputeChecksums, FilesOfManySizesAllTypesAndEachAlone) {
  TempDir dir;
  for (const FileCase& c : FILE_CASES) {
    std::string path = dir.writeFile(("f" + std::to_string(c.size)).c_str(), testContent(c.size));
    // 7 is CRC-32, Q32 and MD5 together; 10 is Q32 with SHA-256, the one combination read in
    // blocks of 1024 instead of 4096. The values must not depend on the block size.
    for (uint32_t types :
         {CHECKSUM_ALL, CHECKSUM_CRC32, CHECKSUM_Q32, CHECKSUM_MD5, CHECKSUM_SHA256, 7u, 10u}) {
      ChecksumRecord record = sentinelRecord(types);
      ASSERT_EQ(CHECKSUMS_OK, checksumsAt(record, path.c_str())) << "size " << c.size;
      EXPECT_TRUE(record.valid);
      // Requested fields hold the values; the others are left as they were.
      EXPECT_EQ(types & CHECKSUM_CRC32 ? c.crc32 : CRC_SENTINEL, record.crc32)
          << c.size << " types " << types;
      EXPECT_EQ(types & CHECKSUM_Q32 ? c.q32 : Q32_SENTINEL, record.q32) << c.size << " types " << types;
      EXPECT_EQ(types & CHECKSUM_MD5 ? c.md5 : MD5_SENTINEL, hexOf(record.md5, sizeof record.md5))
          << c.size << " types " << types;
      EXPECT_EQ(types & CHECKSUM_SHA256 ? c.sha256 : SHA_SENTINEL, hexOf(record.sha256, sizeof record.sha256))
          << c.size << " types " << types;
    }
  }
}

// 0xCBF43926 is the well-known CRC-32 check value of the digits 1 to 9, which ties the result to
// the standard and not just to the table above. Nine bytes lie within Q32's first 1024, so both
// fields agree.
TEST(ComputeChecksums, CheckValueFile) {
  TempDir dir;
  std::string path = dir.writeFile("check", {'1', '2', '3', '4', '5', '6', '7', '8', '9'});
  ChecksumRecord record = sentinelRecord(CHECKSUM_CRC32 | CHECKSUM_Q32);
  ASSERT_EQ(CHECKSUMS_OK, checksumsAt(record, path.c_str()));
  EXPECT_EQ(0xCBF43926u, record.crc32);
  EXPECT_EQ(0xCBF43926u, record.q32);
}

TEST(ComputeChecksums, NoTypeRequestedSucceedsWithoutOpening) {
  // 16 is the first bit above the four known types, and 0xFFFFFFF0 has every bit except those
  // four. Unknown bits count as no request and are not an error.
  for (uint32_t types : {0u, 16u, 0xFFFFFFF0u}) {
    ChecksumRecord record = sentinelRecord(types);
    // The path does not exist, so an attempt to open it would give a failure code; CHECKSUMS_OK
    // shows that the file was never looked for.
    EXPECT_EQ(CHECKSUMS_OK, computeChecksums(record, u"C:\\no\\such\\dir\\file-that-does-not-exist"));
    EXPECT_TRUE(record.valid);
    expectUntouched(record);
  }
}

TEST(ComputeChecksums, OpenFailuresGiveTheirCodes) {
  TempDir dir;
  std::string missing = dir.pathOf("missing.bin");
  std::string missingBelow = (std::filesystem::path(missing) / "below").string();
  std::string directory = dir.pathOf("sub");
  dir.writeFile("plain", testContent(10));
  std::filesystem::create_directory(directory);
  // The paths are borrowed from the strings above, which must outlive the loop over the cases.
  struct Case {
    const char* label;
    const char* path;
    int32_t expected;
  } cases[] = {
      {"missing file", missing.c_str(), CHECKSUMS_NOT_FOUND},
      {"missing directory", missingBelow.c_str(), CHECKSUMS_NOT_FOUND},
      {"directory", directory.c_str(), CHECKSUMS_ACCESS_DENIED},
      {"null path", nullptr, CHECKSUMS_OPEN_FAILED},
  };
  for (const Case& c : cases) {
    ChecksumRecord record = sentinelRecord(7);
    // Set to true so that the check below proves the failed call cleared it.
    record.valid = true;
    EXPECT_EQ(c.expected, checksumsAt(record, c.path)) << (c.label);
    EXPECT_FALSE(record.valid) << c.label;
    expectUntouched(record);
  }
}

// A device or a pipe is not read: it could wait for a writer or never end. Each of this
// machine's devices gives the code of an unreadable file at once.
TEST(ComputeChecksums, DevicesAreNotRead) {
  std::vector<std::string> devices;
  if (platformIsWindows()) {
    // Windows names its devices outside any directory, and Wine lists no Z:\dev; a FIFO under
    // Wine is tried by the Windows build's own test (win32_listed_files_test).
    GTEST_SKIP() << "no device lies in a directory here";
  } else {
    // The two devices differ in how a read would go: /dev/null ends at once, while /dev/zero never
    // ends and would hang a read loop that waits for the end of the data.
    devices = {"/dev/null", "/dev/zero"};
  }
  for (const std::string& device : devices) {
    ChecksumRecord record = sentinelRecord(7);
    EXPECT_EQ(CHECKSUMS_ACCESS_DENIED, checksumsAt(record, device.c_str())) << device;
    EXPECT_FALSE(record.valid) << device;
    expectUntouched(record);
  }
}

TEST(ChecksumBlockSize, SmallBlocksOnlyForQ32WithSha256Alone) {
  // Runs through all 16 combinations of the four type bits; only 10 gives 1024.
  for (uint32_t types = 0; types < 16; ++types) {
    EXPECT_EQ(types == (CHECKSUM_Q32 | CHECKSUM_SHA256) ? 1024u : 4096u, checksumBlockSize(types)) << types;
  }
}

struct ReadLoopCase {
  const char* label;
  uint32_t types;
  size_t size;
  // The sizes asked for, not the bytes received, so a short last block still shows as a full one.
  std::vector<size_t> expectedReads;
};

// A short block does not end the loop; a read that gives nothing does. For type 10, 3000 bytes
// arrive as 1024, 1024, 952 and 0, four reads, and exactly 2048 bytes take three. Q32 alone stops
// after one block, since its 1024 bytes lie within the first 4096.
TEST(ChecksumReadLoop, BlocksAskedForByType) {
  const ReadLoopCase cases[] = {
      {"Q32 alone, big", CHECKSUM_Q32, 20000, {4096}},
      {"Q32 alone, empty", CHECKSUM_Q32, 0, {4096}},
      {"Q32 and SHA-256", 10, 3000, {1024, 1024, 1024, 1024}},
      {"Q32 and SHA-256, exact", 10, 2048, {1024, 1024, 1024}},
      {"CRC, Q32, MD5", 7, 9000, {4096, 4096, 4096, 4096}},
      {"CRC, Q32, MD5, exact", 7, 8192, {4096, 4096, 4096}},
      {"all, empty", 15, 0, {4096}},
      {"none", 0, 5000, {}},
  };
  for (const ReadLoopCase& c : cases) {
    std::vector<uint8_t> bytes = testContent(c.size);
    RecordingSource source(bytes);
    ChecksumRecord record = sentinelRecord(c.types);
    EXPECT_EQ(CHECKSUMS_OK, computeChecksumsFromSource(record, source)) << c.label;
    EXPECT_TRUE(record.valid) << c.label;
    EXPECT_EQ(c.expectedReads, source.requested()) << c.label;
    if (c.types & CHECKSUM_Q32) {
      // Q32 is the CRC-32 of at most the first 1024 bytes, so the 3000-byte case is compared over
      // 1024 and the empty one over none.
      EXPECT_EQ(crc32Of(bytes.data(), std::min<size_t>(c.size, 1024)), record.q32) << c.label;
    }
    if (c.types & CHECKSUM_SHA256) {
      uint8_t sha[SHA256_DIGEST_BYTES];
      sha256Of(bytes.data(), bytes.size(), sha);
      EXPECT_EQ(hexOf(sha, sizeof sha), hexOf(record.sha256, sizeof record.sha256)) << c.label;
    }
  }
}

// Unlike a failed open, a failed read does write the requested fields: they hold the checksums of
// the complete blocks before it, while valid stays false.
TEST(ChecksumReadLoop, ReadErrorKeepsTheBlocksReadBefore) {
  std::vector<uint8_t> bytes = testContent(20000);
  const size_t completeBlocks = 2;
  // Reads are counted from 0, so failing at number 2 lets exactly two blocks through. The content
  // is longer than three blocks, so the short read cannot be taken for the end of the data.
  RecordingSource source(bytes, /*failAtRead=*/static_cast<int>(completeBlocks));
  ChecksumRecord record = sentinelRecord(CHECKSUM_ALL);
  EXPECT_EQ(CHECKSUMS_READ_ERROR, computeChecksumsFromSource(record, source));
  EXPECT_FALSE(record.valid);
  EXPECT_EQ(completeBlocks + 1, source.requested().size());  // reading stopped at the failure

  // 2 * 4096 = 8192 bytes. What the failing read still delivered is left out of every value.
  const size_t readBytes = completeBlocks * 4096;
  EXPECT_EQ(crc32Of(bytes.data(), readBytes), record.crc32);
  EXPECT_EQ(crc32Of(bytes.data(), 1024), record.q32);
  uint8_t md5[MD5_DIGEST_BYTES];
  md5Of(bytes.data(), readBytes, md5);
  EXPECT_EQ(hexOf(md5, sizeof md5), hexOf(record.md5, sizeof record.md5));
  uint8_t sha[SHA256_DIGEST_BYTES];
  sha256Of(bytes.data(), readBytes, sha);
  EXPECT_EQ(hexOf(sha, sizeof sha), hexOf(record.sha256, sizeof record.sha256));
}

TEST(ChecksumReadLoop, ReadErrorOnTheFirstBlock) {
  RecordingSource source(testContent(5000), /*failAtRead=*/0);
  ChecksumRecord record = sentinelRecord(CHECKSUM_Q32 | CHECKSUM_MD5);
  EXPECT_EQ(CHECKSUMS_READ_ERROR, computeChecksumsFromSource(record, source));
  EXPECT_FALSE(record.valid);
  EXPECT_EQ(0u, record.q32);  // nothing was read: the CRC of no bytes
  // The MD5 of no bytes, as in the table's row for size 0. The digest is finished and written even
  // though no block was complete.
  EXPECT_EQ("d41d8cd98f00b204e9800998ecf8427e", hexOf(record.md5, sizeof record.md5));
  // CRC-32 was not requested, so the error path must leave its field alone as well.
  EXPECT_EQ(CRC_SENTINEL, record.crc32);
}

}  // namespace
