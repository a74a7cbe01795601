// The host's side of FsConfig: presents a configuration of the host's own (Config: hasKey,
// getIntValue, getBoolValue and getValue returning std::string) as an FsConfig object in the
// host's layout, for createProvider, shutdown and reset.
#pragma once

#include <string>

#include "host/abi/fsconfig_table.h"

template <class Config>
class FsConfigObject {
 public:
  FsConfigObject(const Config* owner, FsHostOptions* options) : layout_{&TABLE, options}, owner_(owner) {}
  FsConfigObject(const FsConfigObject&) = delete;
  FsConfigObject& operator=(const FsConfigObject&) = delete;

  FsConfig* object() { return reinterpret_cast<FsConfig*>(&layout_); }
  const FsConfig* object() const { return reinterpret_cast<const FsConfig*>(&layout_); }
  FsHostOptions* hostOptions() const { return layout_.hostOptions; }
  void setHostOptions(FsHostOptions* options) { layout_.hostOptions = options; }
  // After a copy or move of the owner.
  void rebind(const Config* owner) { owner_ = owner; }

 private:
  static const Config& owner(const FsConfig* self) {
    return *reinterpret_cast<const FsConfigObject*>(self)->owner_;
  }
  static bool hasKey(const FsConfig* self, const char* section, const char* key) {
    return owner(self).hasKey(section, key);
  }
  static long getIntValue(const FsConfig* self, const char* section, const char* key, long defaultValue) {
    return owner(self).getIntValue(section, key, defaultValue);
  }
  static bool getBoolValue(const FsConfig* self, const char* section, const char* key, bool defaultValue) {
    return owner(self).getBoolValue(section, key, defaultValue);
  }
  static HostStdString* getValue(const FsConfig* self, HostStdString* result, const char* section,
                                 const char* key, const char* defaultValue) {
    std::string value = owner(self).getValue(section, key, defaultValue);
    if (!hostStdStringAssign(result, value.data(), value.size())) hostStdStringInit(result);
    return result;
  }
  // The host owns its configuration; the plug-in never destroys it.
  static void* destroy(FsConfig* self, unsigned) { return self; }

  static constexpr FsConfigTable TABLE = {&hasKey, &getIntValue, &getBoolValue, &getValue, &destroy};

  FsConfigLayout layout_;  // first: the object's address is the layout's
  const Config* owner_;
};
