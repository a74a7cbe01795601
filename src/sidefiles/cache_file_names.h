// The names of the files a cache keeps in its folder, for removing a cache without touching
// anything else that lies beside it.
#pragma once

#include <string>
#include <vector>

// Every file name a cache of the tables directoriesTable and filesTable may leave in its folder:
// each table's data, position and catalog files and its indexes' files, the copies a compaction
// makes of them with its markers, the counter, the update marker, the integrity record, the
// roots' walk reports, ex_hash and pr_hash, and the temporary names of the side files.
std::vector<std::u16string> cacheFileNames(const char16_t* directoriesTable, const char16_t* filesTable);

// The files of the two tables that the integrity record covers, in its order: each table's data,
// position and catalog files, then its indexes' files (the directories table first).
std::vector<std::u16string> tableFileNames(const char16_t* directoriesTable, const char16_t* filesTable);

// The suffix of the integrity record's name (after the directories table's name).
constexpr const char16_t* INTEGRITY_RECORD_SUFFIX = u".integrity";

// The name of the mutex of the cache in cacheDir (its absolute path): cacheDir followed by
// "_c_mutex", every '\' and ':' turned into '_' (C:\__user1 gives C____user1_c_mutex).
std::u16string cacheMutexName(const std::u16string& cacheDir);
