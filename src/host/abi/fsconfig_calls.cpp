// Calls of the host's FsConfig through its table.
#include "host/abi/fsconfig_calls.h"

#include "host/abi/fsconfig_table.h"

namespace {

// FsConfig is only declared, so its members are reached by viewing the object through the host's
// layout.
const FsConfigLayout* layoutOf(const FsConfig* config) {
  return reinterpret_cast<const FsConfigLayout*>(config);
}

}  // namespace

std::string configValue(const FsConfig* config, const char* section, const char* key,
                        const char* defaultValue) {
  HostStdString result;
  hostStdStringInit(&result);
  // The slot answers the address of result, already held here, so the return value is dropped.
  layoutOf(config)->table->getValue(config, &result, section, key,
                                    defaultValue != nullptr ? defaultValue : "");
  return hostStdStringTake(&result);
}

// Reads the field directly, with no call through the table.
FsHostOptions* configHostOptions(const FsConfig* config) {
  return layoutOf(config)->hostOptions;
}
