// A second module for the tests of the host library: a shared object (a DLL on Windows) that
// uses the host's services the way the provider does, so that the tests can see that both
// modules reach the same logger, the same memory blocks and the same throttle.
#include <cstring>

#include "host/cputhreshold.h"
#include "host/trace.h"
#include "host/zytm.h"

#ifndef HOST_USER_MODULE_EXPORT
#define HOST_USER_MODULE_EXPORT
#endif

extern "C" {

// Writes text through the host logger at traceMAX and answers the logger this module sees.
HOST_USER_MODULE_EXPORT void* hostUserModuleLog(const char* text) {
  CcLogWrapper* log = getCcLogFs();
  FS_TRACE(log, MAX, __FUNCTION__, "::hostUserModuleLog - %s\n", text);
  return log;
}

// A copy of text in a block of the host's zytm_malloc; the caller releases it with zytm_free.
// Null when no block can be had.
HOST_USER_MODULE_EXPORT char* hostUserModuleCopy(const char* text) {
  size_t size = std::strlen(text) + 1;
  char* block = static_cast<char*>(zytm_malloc(size));
  if (block != nullptr) std::memcpy(block, text, size);
  return block;
}

// Sets up the host's throttle from this module, as the plug-in does at the start of a query.
HOST_USER_MODULE_EXPORT void hostUserModuleThrottle(const char* spec) {
  CpuThreshold::Initialize(spec);
}

}  // extern "C"
