// libzytcfg.dll: the configuration keys. This test host sets no key, so every key answers the
// empty String; each key asked for is noted.
#include "zytcfg.h"

#include "host_monitor.h"

String ZytCfg::getKey(const String& key) {
  monitorHostCall("ZytCfg::getKey");
  const char* name = key;
  monitorNote("ZytCfg::getKey(%s)", name);
  return String("");
}
