// The names of the files a cache keeps in its folder, for removing a cache without touching
// anything else that lies beside it.
#pragma once

#include <string>
#include <vector>

// Every file name a cache of the tables directoriesTable and filesTable may leave in its folder:
// each table's data, position and catalog files and its indexes' files, the copies a compaction
// makes of them with its markers, the counter, the update marker and the
// roots' walk reports, ex_hash and pr_hash.
std::vector<std::u16string> cacheFileNames(const char16_t* directoriesTable, const char16_t* filesTable);

// The name of the mutex of the cache in cacheDir (its absolute path): cacheDir followed by
// "_c_mutex", every '\' and ':' turned into '_' (C:\__user1 gives C____user1_c_mutex).
std::u16string cacheMutexName(const std::u16string& cacheDir);
