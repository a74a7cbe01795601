// Shared helpers of the record-store tests: temporary table directories in both path forms,
// file bytes, and the schemas of the cache's two tables.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "record/field_list.h"
#include "store/fs_table.h"
#include "store/index_scan.h"

// A fresh directory below the system's temporary directory, removed with its files at the end.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  // The directory in the Windows form the store takes ("C:\...\"), with a final backslash.
  const std::u16string& win() const { return win_; }
  // A file of the directory in the form std::filesystem takes.
  std::filesystem::path file(const std::string& name) const { return native_ / name; }
  const std::filesystem::path& native() const { return native_; }

 private:
  std::filesystem::path native_;
  std::u16string win_;
};

// Every byte of a file (empty when it cannot be read).
std::vector<uint8_t> fileBytes(const std::filesystem::path& path);
// Replaces a file's content.
void writeFileBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes);
// Copies a file byte by byte through the C runtime (which shares files that others hold open).
void copyFileBytes(const std::filesystem::path& from, const std::filesystem::path& to);
uint32_t le32At(const std::vector<uint8_t>& bytes, size_t offset);
std::u16string toU16(const std::string& ascii);

// The directories table's columns: ID, PATHNAME, SHORTPATHNAME, PARENTID, CREATIONTIME.
FieldList directorySchema();
// The files table's columns: FILENAME, SHORTFILENAME, ATTR, SIZE, PATHID, MD5, CRC32, Q32.
FieldList fileSchema();

// Every id that the chain of key's bucket in index holds, in chain order, read node by node
// without any check of the records (what the index alone hands out); at most a thousand.
std::vector<uint32_t> chainIds(FS_Index* index, const char16_t* key);

// The ids an index scan of table for key (key form) answers, in its order, at most a million;
// *end (when given) receives the step that ended it.
std::vector<uint32_t> scanIds(FS_Table& table, FS_Index* index, const char16_t* key,
                              IndexScan::Step* end = nullptr);

// A table's files in a test directory and the table open over them, if any: the files are made
// at construction, and create, open and close make and drop the open table as a user of the
// store does.
struct TestTable {
  TestTable() = default;
  TestTable(const TempDir& dir, const char16_t* name, bool compressed, MmFileFactory factory = nullptr) {
    make(dir, name, compressed, factory);
  }
  // Makes the files (dropping an open table first).
  void make(const TempDir& dir, const char16_t* name, bool compressed, MmFileFactory factory = nullptr);
  // FS_Table::create over the files with schema; true on Ok.
  bool create(const FieldList& schema) { return createStatus(schema) == TableStatus::Ok; }
  TableStatus createStatus(const FieldList& schema);
  // FS_Table::open over the files; true on Ok.
  bool open() { return openStatus() == TableStatus::Ok; }
  TableStatus openStatus();
  void close() { table.reset(); }
  bool isOpen() const { return table != nullptr; }
  FS_Table* operator->() const { return table.get(); }
  FS_Table& operator*() const { return *table; }

  std::unique_ptr<TableFiles> files;
  std::unique_ptr<FS_Table> table;
};
// Sets a directories row.
void setDirectoryRow(FieldList& row, int32_t id, const char16_t* path, int32_t parent, int32_t time);
// Sets a files row: a name, its upper-case short form, pathId, size from seed.
void setFileRow(FieldList& row, const std::u16string& name, int32_t pathId, int64_t size);
