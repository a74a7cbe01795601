// The folder below a cache home in which the provider keeps its cache, named as the provider names
// it (provider/user_cache_dir.h) but without making or checking anything: the home itself for a
// global cache, else the calling user's folder, the home, a backslash unless the home ends with
// one, two underscores and the user's name ("C:\" and user1 give "C:\__user1").
#pragma once

#include <string>

// The cache folder below home (Windows form); empty when the calling user's name cannot be had.
std::u16string cacheFolderBelow(const std::u16string& home, bool globalCache);
