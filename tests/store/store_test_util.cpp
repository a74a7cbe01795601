// Temporary directories, file bytes and schemas for the record-store tests.
#include "store_test_util.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <random>

#include "base/little_endian.h"
#include "record/cache_schema.h"
#include "store/fs_table.h"

// Gives the store tests their surroundings: a private directory with a native and a Windows-style
// path, raw access to file bytes, and tables with ready-made schemas and rows. A test makes a
// TempDir, builds a TestTable in it, and fills records through the row setters. TestTable keeps
// the file set and the open table together, and drops the table before it makes, creates or opens
// another. Two readers then list index contents, one through IndexScan and one straight from the
// nodes.
TempDir::TempDir() {
  // Test processes run side by side: a name is taken only when this process made the folder,
  // never one that another process made a moment earlier.
  static std::atomic<unsigned> counter{0};
  std::random_device random;
  for (int attempt = 0; attempt < 16; ++attempt) {
    std::string leaf = "fstable_test_" +
                       std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()) + "_" +
                       std::to_string(counter++) + "_" + std::to_string(random() % 1000000);
    native_ = std::filesystem::temp_directory_path() / leaf;
    std::error_code error;
    // create_directory answers true only when it made the folder, so a name already taken leads to
    // another attempt.
    if (std::filesystem::create_directory(native_, error)) break;
  }
  std::string text = native_.string();
  // The native build maps drive C: to the root of the file system.
  if (!text.empty() && text[0] == '/') text = "C:" + text;
  for (char& c : text)
    if (c == '/') c = '\\';
  // The closing backslash lets callers append a file name directly; /tmp/x ends up as C:\tmp\x\.
  if (text.back() != '\\') text += '\\';
  win_ = toU16(text);
}

TempDir::~TempDir() {
  std::error_code ignored;
  // The error_code form reports a failed removal without throwing, which a destructor must not do.
  std::filesystem::remove_all(native_, ignored);
}

// Widens char by char without decoding, so it holds for ASCII text only.
std::u16string toU16(const std::string& ascii) {
  return std::u16string(ascii.begin(), ascii.end());
}

// A file that cannot be opened gives an empty vector, the same as an empty file.
std::vector<uint8_t> fileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeFileBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

void copyFileBytes(const std::filesystem::path& from, const std::filesystem::path& to) {
  writeFileBytes(to, fileBytes(from));
}

uint32_t le32At(const std::vector<uint8_t>& bytes, size_t offset) {
  // Too few bytes give a marker value instead of a read past the end: with 10 bytes, offset 6 is
  // the last that can be read.
  if (offset + 4 > bytes.size()) return 0xDEADBEEF;
  return loadLE32(bytes.data() + offset);
}

FieldList directorySchema() {
  FieldList schema;
  EXPECT_TRUE(addCacheColumns(schema, DIRECTORY_COLUMNS));
  return schema;
}

FieldList fileSchema() {
  FieldList schema;
  EXPECT_TRUE(addCacheColumns(schema, FILE_COLUMNS));
  return schema;
}

void TestTable::make(const TempDir& dir, const char16_t* name, bool compressed, MmFileFactory factory) {
  // The table was created or opened on *files, so it is released before files is replaced.
  table.reset();
  files = TableFiles::make(name, dir.win().c_str(), compressed, factory);
  EXPECT_NE(files, nullptr);
}

TableStatus TestTable::createStatus(const FieldList& schema) {
  table.reset();
  return FS_Table::create(*files, schema, &table);
}

TableStatus TestTable::openStatus() {
  table.reset();
  return FS_Table::open(*files, &table);
}

void setDirectoryRow(FieldList& row, int32_t id, const char16_t* path, int32_t parent, int32_t time) {
  row.findField(u"ID")->setInt32(id);
  row.findField(u"PATHNAME")->setText(path);
  row.findField(u"SHORTPATHNAME")->setText(path);
  row.findField(u"PARENTID")->setInt32(parent);
  row.findField(u"CREATIONTIME")->setInt32(time);
}

void setFileRow(FieldList& row, const std::u16string& name, int32_t pathId, int64_t size) {
  std::u16string upper = name;
  // Only a to z change, independent of locale: f12.txt becomes F12.TXT and other characters stay.
  for (char16_t& c : upper)
    if (c >= u'a' && c <= u'z') c = char16_t(c - 32);
  row.findField(u"FILENAME")->setText(name.c_str());
  row.findField(u"SHORTFILENAME")->setText(upper.c_str());
  row.findField(u"ATTR")->setInt32(0x2000 | 0x0092);
  row.findField(u"SIZE")->setInt64(size);
  row.findField(u"PATHID")->setInt32(pathId);
  row.findField(u"MD5")->setText(u"0");
  // The product is formed in 64 bits and cut to its low 32, so size 1 gives -1640531535.
  row.findField(u"CRC32")->setInt32(int32_t(size * 2654435761u));
  row.findField(u"Q32")->setInt32(0);
}

std::vector<uint32_t> scanIds(FS_Table& table, FS_Index* index, const char16_t* key, IndexScan::Step* end) {
  std::vector<uint32_t> ids;
  IndexScan scan(table, index, key);
  IndexScan::Step step = scan.next();
  for (; step == IndexScan::Step::Found && ids.size() < 1000000; step = scan.next()) ids.push_back(scan.id());
  // Passes on the step that stopped the loop, which tells the caller how the scan ended; Found
  // here means the limit was reached.
  if (end) *end = step;
  return ids;
}

// Follows the chain without comparing keys, so records of other keys that share the bucket are
// listed too. The bucket number is also the number of its first node, and INDEX_NONE as that
// node's record id marks an empty bucket.
std::vector<uint32_t> chainIds(FS_Index* index, const char16_t* key) {
  std::vector<uint32_t> ids;
  IndexNode node;
  if (!index || !index->readNode(indexBucketOf(key), &node) || node.recordId == INDEX_NONE) return ids;
  for (;;) {
    ids.push_back(node.recordId);
    // An unreadable next node ends the list like a normal end, and the limit of 1000 stops a chain
    // that loops.
    if (node.next == INDEX_NONE || ids.size() >= 1000 || !index->readNode(node.next, &node)) return ids;
  }
}
