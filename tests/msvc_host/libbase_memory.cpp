// libbase.dll: zytm_malloc and zytm_free, over the host monitor's record of blocks.
#include "host_monitor.h"
#include "libbase.h"

void* zytm_malloc(size_t size) {
  monitorHostCall("zytm_malloc");
  return monitorBlockAllocate(size);
}

void zytm_free(void* block) {
  monitorHostCall("zytm_free");
  monitorBlockRelease(block);
}
