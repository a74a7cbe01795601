// Where the criteria's diagnostics go. By default the host's logger; an evaluator that runs on a
// thread other than the host's calling thread is given a log that keeps its messages for that
// thread to write (the host is only ever called on its own thread). Each diagnostic is a traceMAX
// message: a printf format with at most one narrow text argument.
#pragma once

class CriteriaLog {
 public:
  virtual ~CriteriaLog() {}
  // One diagnostic; argument is null when the format takes none.
  virtual void traceMAX(int line, const char* sourceFile, const char* functionName, const char* format,
                        const char* argument) = 0;
};

// The log that writes to the host's logger (getCcLogFs, asked at each message). It holds nothing,
// so one serves every evaluator.
CriteriaLog* hostCriteriaLog();
