// The host's configuration reader and host options, as the host declares them. The plug-in
// calls slot 3 (getValue) only, and reads the host options through the member right after the
// virtual table pointer.
#pragma once

#include "freestanding.h"
#include "msvc_string.h"

// The host's checksum filter (lists of checksums a file must match); this host passes none.
struct FsChecksumFilter;

struct FsHostOptions {
  FsChecksumFilter* checksumFilter;  // may be null
  uint32_t options;                  // 0x20, 0x40, 0x80: the cache keeps checksums
  uint8_t cacheRemoteDrives;         // set to 1 by createProvider
};

// Virtual slots in declaration order, the destructor last (slot 4).
class FsConfig {
 public:
  virtual bool hasKey(const char* section, const char* key) const = 0;                                    // 0
  virtual long getIntValue(const char* section, const char* key, long defaultValue) const = 0;            // 1
  virtual bool getBoolValue(const char* section, const char* key, bool defaultValue) const = 0;           // 2
  virtual MsvcString getValue(const char* section, const char* key, const char* defaultValue) const = 0;  // 3
  virtual ~FsConfig() {}                                                                                  // 4

  FsHostOptions* hostOptions() const { return hostOptions_; }

 protected:
  explicit FsConfig(FsHostOptions* options) : hostOptions_(options) {}
  FsConfig(const FsConfig&) = delete;
  FsConfig& operator=(const FsConfig&) = delete;

  FsHostOptions* hostOptions_;  // the member right after the virtual table pointer
};
