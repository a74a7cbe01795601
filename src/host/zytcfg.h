// The host's configuration keys: ZytCfg::getKey answers the value of a key from the host's
// key file ("key=value" lines, '#' comment lines), or an empty String when it is not set.
#pragma once

#include "host/fsstring.h"
#include "host/host_api.h"

class FS_HOST_API ZytCfg {
 public:
  // The value of key; empty when the key is not set. Thread-safe.
  static String getKey(const String& key);

  // Replaces every key with those of the file at path. Lines are "key=value" with blanks
  // around key and value trimmed; a line whose first non-blank character is '#' is a comment;
  // other lines without '=' or with an empty key are skipped; a later line for the same key
  // wins. Keys compare exactly. False when the file cannot be read: no key is then set.
  static bool setKeyFile(const char* path);

  // Sets key to value in memory (for tests and hosts without a file); a null value removes it.
  static void setKey(const char* key, const char* value);

  // Removes every key.
  static void clear();
};
