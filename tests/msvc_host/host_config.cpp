// The test host's configuration reader.
#include "host_config.h"

#include "host_monitor.h"
#include "ucrt_declarations.h"
#include "ucrt_free_watch.h"

// Answers the plug-in's configuration lookups while checking how it behaves. Slots 0 to 2 report a
// forbidden call, then return false or the caller's default so the run can go on. getValue reports
// the call, picks a text and a capacity, leaves a note the host programs can search, and returns
// the string. The home text is kept by pointer, so it must outlive this object.
HostConfig::HostConfig(FsHostOptions* options, const char* home) : FsConfig(options), home_(home) {}

HostConfig::~HostConfig() {
  if (monitorInPlugin())
    monitorFail("the plug-in destroyed the host's FsConfig (during %s)", monitorCurrentCall());
}

bool HostConfig::hasKey(const char*, const char*) const {
  monitorForbiddenSlot("FsConfig", 0, "hasKey");
  return false;
}

long HostConfig::getIntValue(const char*, const char*, long defaultValue) const {
  monitorForbiddenSlot("FsConfig", 1, "getIntValue");
  return defaultValue;
}

bool HostConfig::getBoolValue(const char*, const char*, bool defaultValue) const {
  monitorForbiddenSlot("FsConfig", 2, "getBoolValue");
  return defaultValue;
}

MsvcString HostConfig::getValue(const char* section, const char* key, const char* defaultValue) const {
  monitorHostCall("FsConfig::getValue (slot 3)");
  // Both pointers are tested before strcmp reads them; a lookup with a null section or key gets
  // the default.
  bool ours = section != nullptr && key != nullptr && strcmp(section, PROVIDER_SECTION) == 0;
  const char* value = defaultValue;
  size_t capacity = 0;
  if (ours && strcmp(key, "home") == 0) {
    value = home_;
  } else if (ours && strcmp(key, "globalCache") == 0) {
    value = "false";
    capacity = BIG_VALUE_CAPACITY;
  }
  monitorNote("FsConfig::getValue(%s, %s, %s) = \"%s\"", section != nullptr ? section : "null",
              key != nullptr ? key : "null", defaultValue != nullptr ? defaultValue : "null",
              value != nullptr ? value : "");
  freeWatchLabel(key);
  return MsvcString(value, capacity, &freeWatchAllocate);
}
