// The standard streams on Windows.
#include <fcntl.h>
#include <io.h>

#include <cstdio>

#include "platform/console.h"

bool standardErrorIsTerminal() {
  return _isatty(_fileno(stderr)) != 0;
}

bool standardOutputIsTerminal() {
  return _isatty(_fileno(stdout)) != 0;
}

void setStandardOutputBinary() {
  std::fflush(stdout);
  _setmode(_fileno(stdout), _O_BINARY);
}
