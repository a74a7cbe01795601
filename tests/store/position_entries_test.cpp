// The position file's codec: the check of a whole file against its data file, and the walk to
// live entries.
#include "store/position_entries.h"

#include <gtest/gtest.h>

#include <vector>

#include "base/little_endian.h"

namespace {

// Builds small position files in memory, one little-endian 4-byte offset per record id with 0
// where an id holds no live record, and runs the codec on them. The damage table hands each byte
// string to checkPositionEntries together with the counts, records start and size of a supposed
// data file. The walk test chains firstLivePosition calls, each resuming one id past the last hit,
// and then looks up single entries through positionEntryAt. No file is opened.
std::vector<uint8_t> entriesOf(const std::vector<uint32_t>& offsets) {
  std::vector<uint8_t> out;
  for (uint32_t offset : offsets) appendLE(out, offset, 4);
  return out;
}

TEST(PositionEntries, CheckTellsEachKindOfDamage) {
  // Records from 100 to the data file's end at 200.
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    // The sound row pairs {2, 1} with two live offsets and one zero, three entries in all. The
    // same counts with only two entries give FewerEntries, although both live ones are present.
    TableCounts counts;
    // Live offsets run from here up to, but not including, dataSize: 199 passes and 200 fails. The
    // row at 0x96000028 needs an unsigned comparison, since as a signed 32-bit number that start
    // is negative and offset 0x40 would seem to lie after it.
    uint32_t recordsStart;
    uint64_t dataSize;
    PositionDamage expected;
  };
  const Case cases[] = {
      {"sound", entriesOf({100, 0, 150}), {2, 1}, 100, 200, PositionDamage::None},
      {"empty", {}, {0, 0}, 100, 100, PositionDamage::None},
      {"last byte of the data", entriesOf({199}), {1, 0}, 100, 200, PositionDamage::None},
      {"cut inside an entry", {100, 0, 0, 0, 7}, {1, 0}, 100, 200, PositionDamage::CutInsideEntry},
      {"fewer entries than records", entriesOf({100, 150}), {2, 1}, 100, 200, PositionDamage::FewerEntries},
      {"entry inside the header", entriesOf({12}), {1, 0}, 100, 200, PositionDamage::OutsideRecords},
      {"entry at the data's end", entriesOf({200}), {1, 0}, 100, 200, PositionDamage::OutsideRecords},
      {"entry far past the data", entriesOf({0xFFFFFFF0}), {1, 0}, 100, 200, PositionDamage::OutsideRecords},
      {"records start past 2 GiB",
       entriesOf({0x40}),
       {1, 0},
       0x96000028,
       0x96000028,
       PositionDamage::OutsideRecords},
      {"one live entry more than counted (insert cut)",
       entriesOf({100, 150}),
       {1, 0},
       100,
       200,
       PositionDamage::None},
      {"one live entry fewer than counted (delete cut)",
       entriesOf({100, 0}),
       {2, 0},
       100,
       200,
       PositionDamage::None},
      {"two live entries more than counted",
       entriesOf({100, 150, 160}),
       {1, 0},
       100,
       200,
       PositionDamage::CountMismatch},
      {"two live entries fewer than counted",
       entriesOf({100, 0, 0}),
       {3, 0},
       100,
       200,
       PositionDamage::CountMismatch},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(checkPositionEntries(c.bytes.data(), c.bytes.size(), c.counts, c.recordsStart, c.dataSize),
              c.expected);
  }
}

TEST(PositionEntries, WalkFindsLiveEntriesInOrderWithinTheFile) {
  std::vector<uint8_t> bytes = entriesOf({0, 120, 0, 0, 130});
  bytes.push_back(9);  // a cut entry at the end is no entry
  uint32_t id = 0, offset = 0;
  ASSERT_TRUE(firstLivePosition(bytes.data(), bytes.size(), 0, &id, &offset));
  EXPECT_EQ(id, 1u);
  EXPECT_EQ(offset, 120u);
  ASSERT_TRUE(firstLivePosition(bytes.data(), bytes.size(), id + 1, &id, &offset));
  EXPECT_EQ(id, 4u);
  EXPECT_EQ(offset, 130u);
  EXPECT_FALSE(firstLivePosition(bytes.data(), bytes.size(), id + 1, &id, &offset));
  EXPECT_FALSE(firstLivePosition(nullptr, 0, 0, &id, &offset));
  EXPECT_TRUE(positionEntryAt(bytes.data(), bytes.size(), 4, &offset));
  // Entry 5 would need bytes 20 to 23, but the 21 bytes end at byte 20.
  EXPECT_FALSE(positionEntryAt(bytes.data(), bytes.size(), 5, &offset));
  EXPECT_FALSE(positionEntryAt(bytes.data(), bytes.size(), TABLE_MAX_RECORD_ID + 1, &offset));
}

}  // namespace
