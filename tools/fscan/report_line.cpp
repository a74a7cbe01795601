// fscan's messages on the standard error stream.
#include <cstdio>
#include <string>

#include "commands.h"

void reportLine(const std::string& text) {
  std::string line = "fscan: " + text + "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
}
