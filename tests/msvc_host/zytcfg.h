// libzytcfg.dll as the host declares it: the host's configuration keys.
#pragma once

#include "libbase.h"

#ifdef ZYTCFG_BUILD
#define ZYTCFG_API __declspec(dllexport)
#else
#define ZYTCFG_API __declspec(dllimport)
#endif

class ZytCfg {
 public:
  // The value of key; empty when the key is not set (this test host sets none).
  ZYTCFG_API static String getKey(const String& key);
};
