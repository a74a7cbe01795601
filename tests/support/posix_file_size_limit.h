// Natively: the process's file-size limit lowered for the life of an object, so that a test can
// make the system refuse a file's growth (the refusal comes as EFBIG, SIGXFSZ being ignored
// meanwhile). Only the native build can impose such a limit on itself.
#pragma once

#include <sys/resource.h>

class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes);
  ~FileSizeLimit();
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;
  bool ok() const { return ok_; }

 private:
  rlimit saved_;
  void (*savedSignal_)(int);
  bool ok_;
};
