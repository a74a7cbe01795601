// libbase.dll: the CPU throttle. This test host never pauses; it notes each set-up with its
// throttle text, so that a host program can tell that a query's text reached it.
#include "host_monitor.h"
#include "libbase.h"

void CpuThreshold::Initialize(const char* spec) {
  monitorHostCall("CpuThreshold::Initialize");
  monitorNote("CpuThreshold::Initialize(%s)", spec != nullptr ? spec : "null");
}

void CpuThreshold::doIteration() {
  monitorHostCall("CpuThreshold::doIteration");
}
