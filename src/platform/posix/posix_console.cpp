// The standard streams on POSIX.
#include <unistd.h>

#include "platform/console.h"

bool standardErrorIsTerminal() {
  return isatty(STDERR_FILENO) == 1;
}

bool standardOutputIsTerminal() {
  return isatty(STDOUT_FILENO) == 1;
}

void setStandardOutputBinary() {}
