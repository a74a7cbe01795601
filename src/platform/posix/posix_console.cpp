// The standard streams on POSIX.
#include <unistd.h>

#include "platform/console.h"

// Reports which standard streams are terminals, which also decides colour, and writes bytes
// unchanged, since POSIX streams have no separate text mode.
bool standardErrorIsTerminal() {
  return isatty(STDERR_FILENO) == 1;
}

bool standardOutputIsTerminal() {
  return isatty(STDOUT_FILENO) == 1;
}

void setStandardOutputBinary() {}

size_t writeStandardText(FILE* stream, const char* data, size_t size) {
  return std::fwrite(data, 1, size, stream);
}

bool standardOutputTakesColour() {
  return standardOutputIsTerminal();
}
