// Where fscan keeps the cache when the user names no place: the user's own cache directory.
#pragma once

#include <string>

// The default cache home, in this build's own path form: natively $XDG_CACHE_HOME/fscan when
// that variable holds an absolute path, else $HOME/.cache/fscan; on Windows the user's local
// application data folder followed by \fscan. Empty when none can be found.
std::string defaultCacheHome();

// Makes dir (this build's own form) absolute in Windows form and creates it with every missing
// parent. False with *error set when it cannot be converted or created.
bool prepareCacheHome(const std::string& dir, std::u16string* windowsForm, std::string* error);

// The home below which the cache of a run lives: a scan with checksums keeps a cache of its own
// (its rows carry checksums that a plain scan's rows lack, so neither may serve the other).
std::u16string cacheHomeFor(const std::u16string& home, bool checksums);
