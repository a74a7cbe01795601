// The criteria's diagnostics written to the host's logger.
#include "criteria/criteria_log.h"

#include "host/cclog.h"

namespace {

class HostCriteriaLog : public CriteriaLog {
 public:
  void traceMAX(int line, const char* sourceFile, const char* functionName, const char* format,
                const char* argument) override {
    if (argument != nullptr)
      getCcLogFs()->traceMAX(line, sourceFile, functionName, format, argument);
    else
      getCcLogFs()->traceMAX(line, sourceFile, functionName, format);
  }
};

}  // namespace

CriteriaLog* hostCriteriaLog() {
  static HostCriteriaLog log;  // holds no state
  return &log;
}
