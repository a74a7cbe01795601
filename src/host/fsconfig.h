// The host's configuration reader as the plug-in sees it: values by section and key, and the
// host options object it carries.
#pragma once

#include <string>

#include "host/fshostoptions.h"

// Virtual operations in slot order (the destructor is declared last so that the numbering of
// the others is the same under every C++ ABI); slot 3 is getValue. The first data member,
// right after the virtual table pointer, is the pointer to the host options.
class FsConfig {
 public:
  explicit FsConfig(FsHostOptions* options) : hostOptions_(options) {}

  // Slot 0: whether section holds key.
  virtual bool hasKey(const char* section, const char* key) const = 0;
  // Slot 1: the value as a decimal integer; defaultValue when absent or not a whole number.
  virtual long getIntValue(const char* section, const char* key, long defaultValue) const = 0;
  // Slot 2: the value as a flag ("true"/"1"/"yes" or "false"/"0"/"no", any case);
  // defaultValue when absent or anything else.
  virtual bool getBoolValue(const char* section, const char* key, bool defaultValue) const = 0;
  // Slot 3: the value of key in section, or defaultValue (null counts as "") when absent.
  virtual std::string getValue(const char* section, const char* key, const char* defaultValue) const = 0;

  virtual ~FsConfig() {}

  // The host options object; may be null.
  FsHostOptions* hostOptions() const { return hostOptions_; }

 protected:
  FsHostOptions* hostOptions_;  // not owned

 private:
  FsConfig(const FsConfig&) = delete;
  FsConfig& operator=(const FsConfig&) = delete;
};
