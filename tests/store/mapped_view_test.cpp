// The read-only view of a mapped file that the table reads records through: what it shows after
// each step of a file's life, and that reading through it leaves the stream state alone.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "platform/mmfile.h"
#include "store_test_util.h"

namespace {

// Checks the view against the bytes the file should hold.
void expectView(AbstractMmFile& f, const std::vector<uint8_t>& data, const char* what) {
  SCOPED_TRACE(what);
  uint64_t size = 12345;
  const uint8_t* view = f.mappedView(&size);
  if (data.empty()) {
    EXPECT_EQ(view, nullptr);
    EXPECT_EQ(size, 0u);
    return;
  }
  ASSERT_NE(view, nullptr);
  ASSERT_EQ(size, data.size());
  EXPECT_EQ(std::memcmp(view, data.data(), data.size()), 0);
}

TEST(MappedView, FollowsTheFileThroughItsLife) {
  TempDir dir;
  std::u16string path = dir.win() + u"view.bin";
  std::unique_ptr<AbstractMmFile> f(createMmFile(path.c_str()));
  ASSERT_NE(f, nullptr);
  std::vector<uint8_t> data;
  expectView(*f, data, "never opened");
  EXPECT_EQ(f->mappedView(nullptr), nullptr);

  ASSERT_TRUE(f->create());
  expectView(*f, data, "created, empty");

  const uint8_t four[4] = {1, 2, 3, 4};
  ASSERT_EQ(f->write(four, 4), 4);
  data.assign(four, four + 4);
  expectView(*f, data, "after a first write");

  // Reading through the view moves neither the position nor the eof flag.
  ASSERT_TRUE(f->seek(1, FS_SEEK_FROM_START));
  uint8_t rest[8] = {};
  ASSERT_EQ(f->read(rest, 8), 3u);
  ASSERT_TRUE(f->eof());
  expectView(*f, data, "after a short read");
  EXPECT_EQ(f->tell(), 4u);
  EXPECT_TRUE(f->eof());

  // A write that grows the mapping past its 32 KiB step re-maps: the view shows the new bytes.
  std::vector<uint8_t> big(40000);
  for (size_t i = 0; i < big.size(); ++i) big[i] = uint8_t(i * 7);
  ASSERT_EQ(f->write(big.data(), big.size()), int64_t(big.size()));
  data.insert(data.end(), big.begin(), big.end());
  expectView(*f, data, "after growth");

  // An overwrite inside the data changes the bytes seen, not the size.
  ASSERT_TRUE(f->seek(0, FS_SEEK_FROM_START));
  const uint8_t nine = 9;
  ASSERT_EQ(f->write(&nine, 1), 1);
  data[0] = 9;
  expectView(*f, data, "after an overwrite");

  ASSERT_TRUE(f->close());
  expectView(*f, std::vector<uint8_t>(), "closed");

  ASSERT_TRUE(f->open());
  expectView(*f, data, "reopened");
  EXPECT_EQ(f->tell(), 0u);
  ASSERT_TRUE(f->close());

  // An existing empty file opens without a mapping.
  std::unique_ptr<AbstractMmFile> empty(createMmFile((dir.win() + u"empty.bin").c_str()));
  ASSERT_TRUE(empty->create());
  ASSERT_TRUE(empty->close());
  ASSERT_TRUE(empty->open());
  expectView(*empty, std::vector<uint8_t>(), "empty file opened");
}

}  // namespace
