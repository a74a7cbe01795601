// The checksums a build stores are those of the files, whatever letters their paths hold: files
// below Greek, Chinese and euro-sign names (outside the ANSI code page of a Windows host, where
// a file opened by a narrow name is not found) get their real digests, on both builds; the host's
// checksum filter over a cache without checksums finds them by the same digests.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "cache/engine_fixture.h"
#include "host/fshostoptions.h"
#include "host/standin/cclog/host_logger.h"
#include "platform/platform.h"

namespace {

struct NamedFile {
  const char16_t* path;  // below the tree
  std::string content;
  // Digests of content made apart from this code (MD5 of RFC 1321, CRC-32 of IEEE 802.3, that
  // of the first 1024 bytes), as the table's columns give them.
  const char* md5;
  uint32_t crc32;
  uint32_t q32;
};

std::string repeated(const std::string& line, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += line;
  return text;
}

// Writes bytes to the file at path, made by its wide path.
bool writeWide(const std::u16string& path, const std::string& bytes) {
  FILE* file = systemPlatform().createPrivateFile(path.c_str(), false);
  if (file == nullptr) return false;
  bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  return std::fclose(file) == 0 && written;
}

TEST(ChecksumNames, FilesBelowAnyLettersGetTheirRealDigests) {
  const NamedFile files[] = {
      {u"\u0395\u03bb\u03bb\u03b7\u03bd\u03b9\u03ba\u03ac\\\u03b1\u03c1\u03c7\u03b5\u03af\u03bf.txt",
       repeated("Greek file\n", 100), "12d31ed66dba61bbeecf268974a2d3b2", 784376609u, 2811487618u},
      {u"\u4e2d\u6587\\\u6587\u4ef6.txt", repeated("CJK file\n", 120), "a7f545c9801019706e5ffd794955543b",
       3151099119u, 3531225453u},
      {u"price\u20ac.txt", repeated("euro file\n", 110), "f994452b381b3b1f18e060d767d2504a", 3560340395u,
       2703565432u},
  };
  TempDirectory temp;
  ASSERT_TRUE(temp.ok());
  ASSERT_TRUE(temp.makeDir(u"tree"));
  ASSERT_TRUE(temp.makeDir(u"cache"));
  ASSERT_TRUE(temp.makeDir(u"tree\\\u0395\u03bb\u03bb\u03b7\u03bd\u03b9\u03ba\u03ac"));
  ASSERT_TRUE(temp.makeDir(u"tree\\\u4e2d\u6587"));
  for (const NamedFile& file : files)
    ASSERT_TRUE(writeWide(temp.join(u"tree\\" + std::u16string(file.path)), file.content)) << file.md5;

  FsHostOptions options;
  options.options |= FS_OPTION_CHECKSUMS;
  CacheHarness harness(temp.join(u"cache"), u"provider_remote_cache", options);
  ASSERT_EQ(CACHE_SUCCESS, harness.open());
  FsQuery query = makeQuery({temp.join(u"tree")});
  FsResults results;
  HostLogCapture capture;
  ASSERT_EQ(CACHE_SUCCESS, harness.cache()->runQuery(results.object(), query.object(), 60000, 3600));
  ASSERT_EQ(3u, results.rows().size()) << capture.text();
  for (const NamedFile& file : files) {
    std::u16string path = temp.join(u"tree\\" + std::u16string(file.path));
    const FsResultRow* seen = nullptr;
    for (const FsResultRow& row : results.rows())
      if (row.directory + row.name == path) seen = &row;
    ASSERT_NE(seen, nullptr) << file.md5;
    EXPECT_EQ(file.content.size(), seen->size) << file.md5;
    EXPECT_EQ(std::u16string(file.md5, file.md5 + 32), seen->md5) << file.md5;
    EXPECT_EQ(file.crc32, seen->crc32) << file.md5;
    EXPECT_EQ(file.q32, seen->q32) << file.md5;
  }
  EXPECT_EQ(std::string::npos, capture.text().find("could not be read for their checksums"))
      << capture.text();
}

}  // namespace
