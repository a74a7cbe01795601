// fscan's messages on the standard error stream.
#include <cstdio>
#include <string>

#include "commands.h"
#include "platform/console.h"
#include "result_writer.h"

// Writes each message to standard error as one prefixed line, with warnings passing through the
// same function.
void reportLine(const std::string& text) {
  // Asked once, at the first message.
  static const bool terminal = standardErrorIsTerminal();
  std::string line = "fscan: " + (terminal ? terminalText(text) : text) + "\n";
  writeStandardText(stderr, line.data(), line.size());
}

void reportWarning(const std::string& text) {
  reportLine("warning: " + text);
}
