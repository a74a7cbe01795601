// Shared helpers of the record-store tests: temporary table directories in both path forms,
// file bytes, and the schemas of the cache's two tables.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "record/field_list.h"

class FS_Table;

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
void addDirectoryColumns(FS_Table& table);
// The files table's columns: FILENAME, SHORTFILENAME, ATTR, SIZE, PATHID, MD5, CRC32, Q32.
void addFileColumns(FS_Table& table);
// Sets a directories row.
void setDirectoryRow(FieldList& row, int32_t id, const char16_t* path, int32_t parent, int32_t time);
// Sets a files row: a name, its upper-case short form, pathId, size from seed.
void setFileRow(FieldList& row, const std::u16string& name, int32_t pathId, int64_t size);
