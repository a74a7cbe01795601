// The host's configuration reader FsConfig: the host hands one to createProvider, shutdown and
// reset. Its values are read by section and key (slot 3, getValue, returning a std::string by
// value) and its second member after the table points to the host options (host/fshostoptions.h).
// The object is the host's and laid out by the host's compiler, so the plug-in reaches it only
// through host/abi/fsconfig_calls.h; a host of this project presents its own configuration with
// host/abi/fsconfig_object.h. Slots in order: 0 hasKey(section, key) -> bool,
// 1 getIntValue(section, key, long default) -> long, 2 getBoolValue(section, key, bool default)
// -> bool, 3 getValue(section, key, default) -> std::string, then the destructor.
#pragma once

class FsConfig;
