// The file-size limit of the process, lowered and restored.
#include "support/posix_file_size_limit.h"

#include <signal.h>

FileSizeLimit::FileSizeLimit(rlim_t bytes) {
  getrlimit(RLIMIT_FSIZE, &saved_);
  savedSignal_ = signal(SIGXFSZ, SIG_IGN);  // the refusal must come as EFBIG, not as a signal
  rlimit limit = saved_;
  limit.rlim_cur = bytes;
  ok_ = setrlimit(RLIMIT_FSIZE, &limit) == 0;
}

FileSizeLimit::~FileSizeLimit() {
  setrlimit(RLIMIT_FSIZE, &saved_);
  signal(SIGXFSZ, savedSignal_);
}
