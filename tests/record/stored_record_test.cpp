// Whole records in their stored forms: byte-exact layouts, null bitmaps, round trips and
// damaged or cut records.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "record/cache_schema.h"
#include "record/stored_form.h"

namespace {

// The directories schema: ID, PATHNAME, SHORTPATHNAME, PARENTID, CREATIONTIME.
void addDirectoryFields(FieldList& list) {
  // A failed ASSERT leaves only this helper, not the calling test. The order in which the columns
  // are added is the order of the stored fields.
  ASSERT_TRUE(addCacheColumns(list, DIRECTORY_COLUMNS));
}

// Finds the fields by name, so every column must already be in the list. Setting a value also
// clears its null flag, so a test that wants a null sets the flag afterwards.
void setDirectory(FieldList& list, int32_t id, const char16_t* path, int32_t parent, int32_t time) {
  list.findField(u"ID")->setInt32(id);
  list.findField(u"PATHNAME")->setText(path);
  list.findField(u"SHORTPATHNAME")->setText(path);
  list.findField(u"PARENTID")->setInt32(parent);
  list.findField(u"CREATIONTIME")->setInt32(time);
}

// EXPECT is used because ASSERT cannot stand in a function that returns a value; on failure the
// bytes gathered so far are returned.
std::vector<uint8_t> encode(const FieldList& list, bool compressed) {
  RecordScratch scratch;
  std::vector<uint8_t> out;
  EXPECT_TRUE(encodeRecord(list, compressed, scratch, out));
  return out;
}

// A compressed number holds seven bits a byte, with the lowest bit saying whether another byte
// follows, so id 1 becomes 0x02 and length 3 becomes 0x06. The plain form uses fixed little-endian
// numbers and a two-byte text length: 1 + 4 + 5 + 5 + 4 + 4 = 23 bytes.
TEST(StoredRecord, DirectoryRecordBytes) {
  FieldList list;
  addDirectoryFields(list);
  setDirectory(list, 1, u"C:\\", 0, 0);
  const std::vector<uint8_t> compressed = {0x00, 0x02, 0x06, 0x43, 0x3A, 0x5C,
                                           0x06, 0x43, 0x3A, 0x5C, 0x00, 0x00};
  const std::vector<uint8_t> plain = {0x00, 0x01, 0x00, 0x00, 0x00, 0x03, 0x00, 0x43, 0x3A, 0x5C, 0x03, 0x00,
                                      0x43, 0x3A, 0x5C, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
  EXPECT_EQ(encode(list, true), compressed);
  EXPECT_EQ(encode(list, false), plain);
  EXPECT_EQ(plain.size(), 23u);
}

TEST(StoredRecord, NullFieldSetsItsBitAndStillStoresItsValue) {
  FieldList list;
  addDirectoryFields(list);
  setDirectory(list, 1, u"C:\\", 0, 0);
  list.findField(u"CREATIONTIME")->setNull(true);
  std::vector<uint8_t> bytes = encode(list, true);
  ASSERT_EQ(bytes.size(), 12u);
  // Bits count from the top of the byte: CREATIONTIME is field 4, so its mask is 0x80 >> 4 = 0x08.
  // The record keeps its 12 bytes because the value is written even when null.
  EXPECT_EQ(bytes[0], 0x08);
  EXPECT_EQ(bytes[11], 0x00);
}

TEST(StoredRecord, MinusOneTakesFiveCompressedBytes) {
  FieldList list;
  list.addField(u"V", FIELD_INT32);
  // All 32 bits are set, and the highest come first: 4 bits in 0x1F, then four groups of 7. The
  // last byte, 0xFE, has its lowest bit clear and ends the number.
  list.fieldAt(0)->setInt32(-1);
  const std::vector<uint8_t> expected = {0x00, 0x1F, 0xFF, 0xFF, 0xFF, 0xFE};
  EXPECT_EQ(encode(list, true), expected);
  FieldList back;
  back.addField(u"V", FIELD_INT32);
  RecordScratch scratch;
  size_t used = 0;
  ASSERT_EQ(decodeRecord(expected.data(), expected.size(), back, true, scratch, &used), DecodeResult::Ok);
  EXPECT_EQ(used, expected.size());
  EXPECT_EQ(back.fieldAt(0)->getInt32(), -1);
}

TEST(StoredRecord, TextIsStoredAsUtf8WithByteLength) {
  FieldList list;
  list.addField(u"T", FIELD_TEXT);
  // One UTF-16 unit but two UTF-8 bytes, so the length is 2: 0x04 compressed, 0x02 0x00 plain.
  list.fieldAt(0)->setText(u"\u00E9");
  EXPECT_EQ(encode(list, true), (std::vector<uint8_t>{0x00, 0x04, 0xC3, 0xA9}));
  EXPECT_EQ(encode(list, false), (std::vector<uint8_t>{0x00, 0x02, 0x00, 0xC3, 0xA9}));
}

TEST(StoredRecord, NineFieldsTakeATwoByteBitmap) {
  FieldList list;
  for (int i = 0; i < 9; ++i) list.addField(u"B", FIELD_INT8);
  for (int i = 0; i < 8; ++i) list.fieldAt(i)->setInt8(uint32_t(i));
  // Field 8 stays null: byte 1, mask 0x80.
  std::vector<uint8_t> bytes = encode(list, false);
  // Two bitmap bytes and nine one-byte values, the null field's value among them.
  ASSERT_EQ(bytes.size(), 11u);
  EXPECT_EQ(bytes[0], 0x00);
  EXPECT_EQ(bytes[1], 0x80);
  // The bitmap takes one bit a field, rounded up to whole bytes.
  EXPECT_EQ(nullBitmapSize(9), 2u);
  EXPECT_EQ(nullBitmapSize(8), 1u);
  EXPECT_EQ(nullBitmapSize(0), 0u);
}

// Every value kind round-trips in both forms, with null flags taken from the bitmap.
TEST(StoredRecord, RoundTripsInBothForms) {
  for (bool compressed : {false, true}) {
    FieldList list;
    list.addField(u"A", FIELD_INT8);
    list.addField(u"B", FIELD_INT16);
    list.addField(u"C", FIELD_INT32);
    list.addField(u"D", FIELD_INT64);
    list.addField(u"E", FIELD_TEXT);
    list.addField(u"F", FIELD_TEXT);
    list.fieldAt(0)->setInt8(255);
    list.fieldAt(1)->setInt16(65535);
    list.fieldAt(2)->setInt32(INT32_MIN);
    list.fieldAt(3)->setInt64(-2);
    // 70 letters of two bytes and one character of four make 144 bytes. That is above 127, so the
    // compressed length itself needs two bytes.
    std::u16string text(70, u'\u00E9');
    text += u"\U0001F600";
    list.fieldAt(4)->setText(text.c_str());
    list.fieldAt(5)->setText(u"zz");
    list.fieldAt(5)->setNull(true);
    std::vector<uint8_t> bytes = encode(list, compressed);
    FieldList back;
    // A record carries neither names nor types, so the reading list must have the same types in
    // the same order as the writing one.
    for (uint32_t i = 0; i < list.count(); ++i)
      back.addField(list.fieldAt(i)->name(), list.fieldAt(i)->type());
    RecordScratch scratch;
    size_t used = 0;
    ASSERT_EQ(decodeRecord(bytes.data(), bytes.size(), back, compressed, scratch, &used), DecodeResult::Ok);
    EXPECT_EQ(used, bytes.size());
    EXPECT_EQ(back.fieldAt(0)->getInt8(), 255u);
    EXPECT_EQ(back.fieldAt(1)->getInt16(), 65535u);
    EXPECT_EQ(back.fieldAt(2)->getInt32(), INT32_MIN);
    EXPECT_EQ(back.fieldAt(3)->getInt64(), -2);
    EXPECT_EQ(std::u16string(back.fieldAt(4)->getText()), text);
    EXPECT_EQ(std::u16string(back.fieldAt(5)->getText()), u"zz");
    for (uint32_t i = 0; i < 5; ++i) EXPECT_FALSE(back.fieldAt(i)->isNull()) << i;
    EXPECT_TRUE(back.fieldAt(5)->isNull());
    // Every cut of the record is reported as incomplete, never read past.
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
      // A vector of exactly cut bytes puts the end of the data at the cut. The cuts reuse back as
      // their target, so they come after the checks of its values.
      std::vector<uint8_t> part(bytes.begin(), bytes.begin() + cut);
      EXPECT_EQ(decodeRecord(part.data(), part.size(), back, compressed, scratch, &used),
                DecodeResult::NeedMore)
          << cut;
    }
  }
}

// With no fields there is not even a bitmap byte. The encoder appends to its output, so a byte
// already there stays.
TEST(StoredRecord, AListWithoutFieldsEncodesToNothing) {
  FieldList list;
  RecordScratch scratch;
  for (bool compressed : {false, true}) {
    std::vector<uint8_t> none;
    EXPECT_TRUE(encodeRecord(list, compressed, scratch, none));
    EXPECT_TRUE(none.empty());
    std::vector<uint8_t> before = {0x55};
    EXPECT_TRUE(encodeRecord(list, compressed, scratch, before));
    EXPECT_EQ(before, std::vector<uint8_t>{0x55});
  }
}

TEST(StoredRecord, HexFieldsHaveNoStoredForm) {
  FieldList list;
  list.addField(u"A", FIELD_INT32);
  list.addField(u"H", FIELD_HEX);
  RecordScratch scratch;
  // Field A could be encoded before the hex field is met, yet a refused record leaves the output
  // as it was.
  std::vector<uint8_t> out = {0x55};
  EXPECT_FALSE(encodeRecord(list, true, scratch, out));
  EXPECT_EQ(out, std::vector<uint8_t>{0x55});
  // An empty bitmap, then 0x0E, which is 7 with the lowest bit clear. The bytes left over are
  // never taken as a hex value.
  const uint8_t bytes[] = {0x00, 0x0E, 0x00, 0x00};
  size_t used = 0;
  EXPECT_EQ(decodeRecord(bytes, sizeof(bytes), list, true, scratch, &used), DecodeResult::Invalid);
  EXPECT_EQ(list.fieldAt(0)->getInt32(), 7);  // fields before the hex field are loaded
}

// The limit counts UTF-8 bytes, not UTF-16 units.
TEST(StoredRecord, TextBeyondTheLengthLimitIsRefused) {
  FieldList list;
  list.addField(u"T", FIELD_TEXT);
  std::u16string limit(STORED_TEXT_MAX_BYTES, u'a');
  list.fieldAt(0)->setText(limit.c_str());
  RecordScratch scratch;
  std::vector<uint8_t> out;
  EXPECT_TRUE(encodeRecord(list, false, scratch, out));
  // One bitmap byte, two length bytes and the text.
  EXPECT_EQ(out.size(), 1 + 2 + STORED_TEXT_MAX_BYTES);
  // About half as many units as the limit, but two bytes each, which takes the text just past it.
  // A check on units alone would let it through.
  std::u16string over(STORED_TEXT_MAX_BYTES / 2 + 1, u'\u00E9');
  list.fieldAt(0)->setText(over.c_str());
  out.clear();
  EXPECT_FALSE(encodeRecord(list, true, scratch, out));
  EXPECT_TRUE(out.empty());
}

TEST(StoredRecord, TextLengthsAreReadWithoutLoading) {
  FieldList list;
  addDirectoryFields(list);
  // The path has four units but five UTF-8 bytes, since the last letter takes two. The lengths
  // answered are bytes, one for each text field in field order.
  setDirectory(list, 3, u"C:\\\u00E9", 1, 2);
  std::vector<uint8_t> bytes = encode(list, true);
  std::vector<uint32_t> lengths;
  size_t used = 0;
  ASSERT_EQ(storedTextLengths(bytes.data(), bytes.size(), list, true, lengths, &used), DecodeResult::Ok);
  EXPECT_EQ(lengths, (std::vector<uint32_t>{5, 5}));
  EXPECT_EQ(used, bytes.size());
}

// Loading some fields of a record: the others keep what they held, and the record is checked
// whole all the same, so a damaged record fails exactly as a full decode fails.
TEST(StoredRecord, MaskedDecodeLoadsOnlyItsFieldsAndChecksTheWholeRecord) {
  for (bool compressed : {true, false}) {
    FieldList list;
    addDirectoryFields(list);
    // The id 300 = 2 * 128 + 44 needs two compressed bytes, so skipping it means finding where the
    // number ends and not just stepping over one byte.
    setDirectory(list, 300, u"C:\\dir\u00E9", 77, 1234567);
    list.findField(u"CREATIONTIME")->setNull(true);
    std::vector<uint8_t> bytes = encode(list, compressed);
    FieldList back;
    addDirectoryFields(back);
    // Values that differ from the record's in every field, so a field loaded by mistake shows.
    setDirectory(back, 1, u"old", 2, 3);
    FieldMask mask;
    mask.set(DIR_PATHNAME);
    mask.set(DIR_CREATIONTIME);
    size_t used = 0;
    ASSERT_EQ(decodeRecordFields(bytes.data(), bytes.size(), back, compressed, mask, &used),
              DecodeResult::Ok);
    EXPECT_EQ(used, bytes.size());
    EXPECT_EQ(std::u16string(back.fieldAt(DIR_PATHNAME)->getText()), u"C:\\dir\u00E9");
    // A masked field gets both its null flag and the value stored under it.
    EXPECT_TRUE(back.fieldAt(DIR_CREATIONTIME)->isNull());
    EXPECT_EQ(back.fieldAt(DIR_CREATIONTIME)->getInt32(), 1234567);
    // Outside the mask: the values set before, not the record's.
    EXPECT_EQ(back.fieldAt(DIR_ID)->getInt32(), 1);
    EXPECT_EQ(std::u16string(back.fieldAt(DIR_SHORTPATHNAME)->getText()), u"old");
    EXPECT_EQ(back.fieldAt(DIR_PARENTID)->getInt32(), 2);
    // The rest of the record completes it.
    ASSERT_EQ(decodeRecordFields(bytes.data(), bytes.size(), back, compressed, ~mask, &used),
              DecodeResult::Ok);
    EXPECT_EQ(back.fieldAt(DIR_ID)->getInt32(), 300);
    EXPECT_EQ(back.fieldAt(DIR_PARENTID)->getInt32(), 77);
    EXPECT_EQ(std::u16string(back.fieldAt(DIR_SHORTPATHNAME)->getText()), u"C:\\dir\u00E9");

    // Every cut, with any mask (an empty one too), answers as the full decode does.
    RecordScratch scratch;
    FieldMask masks[] = {FieldMask(), mask, ~mask, FieldMask().set(DIR_ID)};
    // Goes up to and including the full size, so the last round is the whole record and the one
    // that answers Ok.
    for (size_t cut = 0; cut <= bytes.size(); ++cut) {
      std::vector<uint8_t> part(bytes.begin(), bytes.begin() + cut);
      size_t fullUsed = 0;
      // The full decode writes into back as well. From here on only answers and extents are
      // compared, so its values no longer matter.
      DecodeResult full = decodeRecord(part.data(), part.size(), back, compressed, scratch, &fullUsed);
      EXPECT_EQ(full, cut == bytes.size() ? DecodeResult::Ok : DecodeResult::NeedMore) << cut;
      for (const FieldMask& m : masks) {
        size_t maskedUsed = 0;
        EXPECT_EQ(decodeRecordFields(part.data(), part.size(), back, compressed, m, &maskedUsed), full)
            << "cut " << cut << " mask " << m.to_ulong();
        // The extent is compared only for a whole record; after NeedMore no value of it is relied
        // on.
        if (full == DecodeResult::Ok) {
          EXPECT_EQ(maskedUsed, fullUsed);
        }
      }
    }
  }
}

// Random bytes read as records of every integer width and two texts: a decode that loads only
// some fields (and skips the others' numbers without reading them) answers as the full decode,
// with the same extent, and loads the same values.
TEST(StoredRecord, MaskedDecodeOfRandomBytesAnswersAsTheFullDecode) {
  FieldList full;
  const FieldType types[] = {FIELD_INT16, FIELD_TEXT,  FIELD_INT32, FIELD_INT64,
                             FIELD_INT8,  FIELD_INT64, FIELD_TEXT,  FIELD_INT32};
  for (size_t i = 0; i < sizeof types / sizeof types[0]; ++i)
    full.addField(std::u16string(1, char16_t(u'A' + i)).c_str(), types[i]);
  // Same fields, but values of its own, so what the masked decode loads can be set against the
  // full decode.
  FieldList masked(full);
  // A fixed seed gives the same bytes on every run, so the round number in a failure message is
  // enough to repeat it.
  std::mt19937 rng(7);
  // Bit i selects field i: no field, the first text alone, fields 1, 3, 4 and 6 (0x5A), and all
  // eight.
  const FieldMask masks[] = {FieldMask(), FieldMask(0x02), FieldMask(0x5A), FieldMask(0xFF)};
  RecordScratch scratch;
  int ok = 0;
  for (int round = 0; round < 20000; ++round) {
    // Three rounds in four use the compressed form, where numbers vary in length.
    bool compressed = round % 4 != 0;
    std::vector<uint8_t> bytes(rng() % 40);
    // Bytes that continue a number one time in eight up to seven times in eight, so that numbers
    // of every length up to and past eight bytes occur.
    uint32_t continued = 1 + uint32_t(round % 7);
    // A set lowest bit continues a compressed number, and a clear one ends it. The mask 0x7E also
    // clears the top bit, so these bytes are plain ASCII when they fall inside a text.
    for (uint8_t& b : bytes) b = uint8_t(rng() % 8 < continued ? (rng() | 1) : (rng() & 0x7E));
    for (const FieldMask& mask : masks) {
      size_t fullUsed = 0, maskedUsed = 0;
      DecodeResult expected = decodeRecord(bytes.data(), bytes.size(), full, compressed, scratch, &fullUsed);
      DecodeResult answer =
          decodeRecordFields(bytes.data(), bytes.size(), masked, compressed, mask, &maskedUsed);
      ASSERT_EQ(answer, expected) << "round " << round;
      if (expected != DecodeResult::Ok) continue;
      // Counts once for each mask, so one whole record adds four.
      ++ok;
      ASSERT_EQ(maskedUsed, fullUsed) << "round " << round;
      for (uint32_t i = 0; i < full.count(); ++i) {
        // Fields outside the mask still hold values from earlier rounds and must not be compared.
        if (!mask[i]) continue;
        const Field* a = full.fieldAt(i);
        const Field* b = masked.fieldAt(i);
        ASSERT_EQ(a->isNull(), b->isNull());
        if (a->type() == FIELD_TEXT) {
          ASSERT_EQ(std::u16string(a->getText()), std::u16string(b->getText()));
        } else {
          // getInt64 reads every integer width, so one comparison serves all the number fields.
          ASSERT_EQ(a->getInt64(), b->getInt64());
        }
      }
    }
    // The bytes of a text seen in place, the record checked whole: the full decode's answer,
    // and the bytes it decodes to the value it loads.
    size_t used = 0;
    DecodeResult expected = decodeRecord(bytes.data(), bytes.size(), full, compressed, scratch, &used);
    // The positions of the two text fields in types.
    for (uint32_t text : {1u, 6u}) {
      StoredValue value;
      ASSERT_EQ(checkedStoredText(bytes.data(), bytes.size(), full, compressed, text, &value), expected)
          << "round " << round;
      if (expected != DecodeResult::Ok) continue;
      // UTF-8 never has fewer bytes than the same text has UTF-16 units, so utf8Length units and a
      // terminator are always enough.
      std::vector<char16_t> units(value.utf8Length + 1);
      fromUtf8(value.utf8, value.utf8Length, units.data(), units.size());
      ASSERT_EQ(std::u16string(units.data()), std::u16string(full.fieldAt(text)->getText())) << round;
      ASSERT_EQ(value.isNull, full.fieldAt(text)->isNull()) << round;
    }
    StoredValue none;
    // Field 0 is an integer, so asking for its text is Invalid whatever the bytes are, even where
    // the decode would answer NeedMore.
    ASSERT_EQ(checkedStoredText(bytes.data(), bytes.size(), full, compressed, 0, &none),
              DecodeResult::Invalid);
  }
  // More than 200 at four a record means at least 51 whole records. Without this check the loop
  // could pass while comparing hardly any values.
  EXPECT_GT(ok, 200);  // enough whole records among the random ones to compare their values
}

TEST(StoredRecord, MaskedDecodeRefusesAHexFieldItDoesNotLoad) {
  FieldList list;
  list.addField(u"A", FIELD_INT32);
  list.addField(u"H", FIELD_HEX);
  // An empty bitmap and A = 1, then two bytes where the hex field would be.
  const std::vector<uint8_t> bytes = {0x00, 0x02, 0x01, 0x00};
  FieldMask mask;
  // Only A is asked for, but the record is checked to its end. A hex field has no stored form to
  // step over, so the answer is the same as when it is loaded.
  mask.set(0);
  size_t used = 0;
  EXPECT_EQ(decodeRecordFields(bytes.data(), bytes.size(), list, true, mask, &used), DecodeResult::Invalid);
}

}  // namespace
