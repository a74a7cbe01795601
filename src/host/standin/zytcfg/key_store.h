// The stand-in host's configuration keys behind ZytCfg::getKey (host/zytcfg.h): how a host of
// this project sets them. All functions are thread-safe.
#pragma once

#include "host/standin/zytcfg/hostcfg_api.h"

// Replaces every key with those of the file at path. Lines are "key=value" with blanks
// around key and value trimmed; a line whose first non-blank character is '#' is a comment;
// other lines without '=' or with an empty key are skipped; a later line for the same key
// wins. Keys compare exactly. False when the file cannot be read: no key is then set.
FS_HOSTCFG_API bool hostKeysLoadFile(const char* path);

// Sets key to value in memory (for tests and hosts without a file); a null value removes it.
FS_HOSTCFG_API void hostKeysSet(const char* key, const char* value);

// Removes every key.
FS_HOSTCFG_API void hostKeysClear();
