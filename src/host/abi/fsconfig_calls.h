// What the plug-in asks of the host's FsConfig: a value by section and key (the table's slot 3,
// the only one it calls) and the host options object the configuration carries.
#pragma once

#include <string>

class FsConfig;
struct FsHostOptions;

// The value of key in section, or defaultValue (null counts as "") when the key is absent. The
// host's string is copied and freed as the host frees it. config must not be null.
std::string configValue(const FsConfig* config, const char* section, const char* key,
                        const char* defaultValue);

// The host options object config carries; may be null. config must not be null.
FsHostOptions* configHostOptions(const FsConfig* config);
