// How the cache object's parts write to the host logger: every message of the cache object
// begins with "%s::%s - ", filled with the object's name ("FS_CacheBase" while it is being made,
// then "FS_Cache") and the operation's name. The object owns one CacheLog; its parts hold a
// reference to it.
#pragma once

class CcLogWrapper;

struct CacheLog {
  CcLogWrapper* logger = nullptr;
  const char* name = "FS_CacheBase";
};
