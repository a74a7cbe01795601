// Marks a call from the host into the plug-in for the host monitor while it lasts: host calls are
// then expected on this thread, and a thread that starts meanwhile is the plug-in's.
#pragma once

#include "host_monitor.h"

class PluginCall {
 public:
  explicit PluginCall(const char* name) { monitorEnterPlugin(name); }
  ~PluginCall() { monitorLeavePlugin(); }
  PluginCall(const PluginCall&) = delete;
  PluginCall& operator=(const PluginCall&) = delete;
};
