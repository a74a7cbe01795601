// The integrity record of a cache's tables: a fast hash (XXH3, 64 bits) of every file of the two
// tables, written when the cache is closed and checked when it is opened, so that a table file
// changed behind the cache's back (a cut, a zeroed or random block, a single changed word) is
// found before anything is read from it. It lives beside the tables as a side file
// (side_files.h) named after the directories table, <dir>\fsc_dir.integrity:
//
//   magic     8 bytes   "FSCSUMS2" (the tables' text index keys folded by the system's fold;
//                       "FSCSUMS1", written by earlier builds, said A to Z alone)
//   count     u32       files that follow
//   per file, in the order tableFileNames gives (cache_file_names.h):
//     name    u16 byte length + UTF-16LE   the file's name in the cache folder
//     present u8        1 when the file existed, 0 when it did not (its size and hash then 0)
//     size    u64       the file's length
//     hash    u64       XXH3-64 of the XXH3-64 hashes (u64 each) of the file's 2 MiB blocks, in
//                       order: the blocks of a large table are hashed by several threads at once
//   check     u64       XXH3-64 of every byte before it
//   every number little-endian.
//
// The record is outside input too: it is read bounded, and one that is cut, holds another list
// of files or fails its own check is damaged like a table would be.
#pragma once

#include <string>
#include <vector>

#include "store/mapped_table_file.h"

enum class IntegrityVerdict {
  Whole,       // every file is as the record says
  Missing,     // there is no record
  Damaged,     // the record cannot be read or is not one
  Unreadable,  // a file the record covers cannot be read (refused, or an error)
  Mismatch,    // a file differs from the record (length or bytes, or present/absent)
  EarlierKeys  // the record of tables whose index keys an earlier build folded A to Z alone
};

// Hashes the files named in names in folder (Windows form) and writes the record to recordPath,
// replacing it in one step. False, with the old record removed, when a file cannot be read or the
// record cannot be written (the next open then finds no record). threads: how many threads may
// hash the blocks of large tables (the cache's threads setting; 1, the calling thread alone).
bool writeIntegrityRecord(const std::u16string& folder, const std::vector<std::u16string>& names,
                          const std::u16string& recordPath, unsigned threads);

// Checks the files named in names in folder against the record at recordPath, hashing on up to
// threads threads. A file of held (matched by its path, folder + "\" + name) is hashed from the
// bytes the caller holds mapped, which are the file as it is on disk: the tables being opened map
// every file they use, so the check reads each byte once, where the query reads it too, and not
// through a second read of every file. The files not held are read from disk.
IntegrityVerdict verifyIntegrityRecord(const std::u16string& folder, const std::vector<std::u16string>& names,
                                       const std::u16string& recordPath, unsigned threads,
                                       const std::vector<MappedTableFile>& held = {});

// A phrase for a verdict other than Whole ("its integrity record is missing").
const char* integrityVerdictText(IntegrityVerdict verdict);
