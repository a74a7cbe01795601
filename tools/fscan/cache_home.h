// Where fscan keeps the cache when the user names no place: the user's own cache directory.
#pragma once

#include <string>

#include "host/standin/objects/inifsconfig.h"
#include "scan_options.h"

// The default cache home as argument text (platform/arguments.h): natively $XDG_CACHE_HOME/fscan when
// that variable holds an absolute path, else $HOME/.cache/fscan; on Windows the user's local
// application data folder followed by \fscan. Empty when none can be found.
std::string defaultCacheHome();

// Makes dir (argument text) absolute in Windows form and creates it with every missing
// parent. False with *error set when it cannot be converted or created.
bool prepareCacheHome(const std::string& dir, std::u16string* windowsForm, std::string* error);

// The home below which the cache of a run lives: a scan with checksums keeps a cache of its own
// (its rows carry checksums that a plain scan's rows lack, so neither may serve the other).
std::u16string cacheHomeFor(const std::u16string& home, bool checksums);

// Before a scan with checksums: makes the checksum cache's home below the chosen cache home (and
// that home, as chooseCacheHome does) for the user alone when it is missing, as the cache home's
// own folders are made; the provider would make it with the rights the umask leaves. Whatever
// cannot be made is left for the provider's session to report.
void prepareChecksumHome(const ScanOptions& options);

// Reads --config into *config (nothing without it). False with *error when it cannot be read.
bool loadFscanConfig(const ScanOptions& options, IniFsConfig* config, std::string* error);

// Whether the configuration puts one cache in the home itself for all users: its "globalCache" is
// exactly "true", as host/provider_keys.h has the provider read it.
bool configuredGlobalCache(const IniFsConfig& config);

// The cache home in Windows form: --cache-dir, else the configuration's own "home" as the
// provider reads it, else the default; with create, --cache-dir and the default are created
// (with every missing parent). False with *error when none can be had.
bool chooseCacheHome(const ScanOptions& options, const IniFsConfig& config, bool create, std::u16string* home,
                     std::string* error);
