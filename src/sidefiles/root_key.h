// The key under which the side files keep what they hold per cached root (ex_hash's exclusion
// fingerprints, fsc_dir.report's walk reports): the root path in the narrow code page, at most 259
// bytes (fingerprint_text.h), less one trailing '/' or '\'.
#pragma once

#include <string>

// The root key of rootPath (null: empty).
std::string rootKey(const char16_t* rootPath);
