// The host's configuration keys, as the host's library libzytcfg declares them: ZytCfg::getKey
// answers the value of a key, or an empty String when it is not set. The stand-in host's key
// store (how keys are set) is in host/standin/zytcfg/key_store.h.
#pragma once

#include "host/fsstring.h"
#include "host/host_api.h"

class FS_HOST_API ZytCfg {
 public:
  // The value of key; empty when the key is not set.
  static String getKey(const String& key);

 private:
  ZytCfg() = delete;
};
