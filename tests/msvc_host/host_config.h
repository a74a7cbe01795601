// The test host's configuration reader: in the provider's section, "home" (the folder given) and
// "globalCache" ("false"); every other key is absent, so getValue answers the default. Its slots
// 0 to 2 are not the plug-in's to call: a call fails the test.
//
// The values come back as MSVC's std::string does: a short one in place, "home" (longer than
// 15 characters) as a heap text of exactly its capacity, and "globalCache" as a short text in a
// big block (capacity 8191, as after a reserve), so that the plug-in must tell where the text
// lies by the capacity, not the size, and free a big block through its raw pointer. Every heap
// block is recorded by the free watch.
#pragma once

#include "fs_config.h"

class HostConfig : public FsConfig {
 public:
  static constexpr size_t BIG_VALUE_CAPACITY = 8191;

  HostConfig(FsHostOptions* options, const char* home);
  ~HostConfig() override;

  bool hasKey(const char* section, const char* key) const override;
  long getIntValue(const char* section, const char* key, long defaultValue) const override;
  bool getBoolValue(const char* section, const char* key, bool defaultValue) const override;
  MsvcString getValue(const char* section, const char* key, const char* defaultValue) const override;

 private:
  const char* home_;
};

// The provider's section of the configuration.
constexpr const char* PROVIDER_SECTION = "fscanner.provider_remote_cache";
