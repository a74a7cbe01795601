// The command line on POSIX: argv's bytes are the arguments' text.
#include "platform/arguments.h"
#include "platform/drive_map.h"
#include "platform/platform.h"

// Turns command-line bytes into the forms the rest of the program uses: text conversions go to the
// system platform, paths and names to the drive map, and the system-narrow form is the same bytes.
std::vector<std::string> commandLineArguments(int argc, char** argv) {
  std::vector<std::string> arguments;
  // A null entry becomes an empty string, because a std::string cannot be built from null.
  for (int i = 0; i < argc; ++i) arguments.push_back(argv[i] != nullptr ? argv[i] : "");
  return arguments;
}

bool argumentToWide(const std::string& text, std::u16string* wide) {
  return systemPlatform().toWide(text.c_str(), wide);
}

bool argumentFromWide(const std::u16string& wide, std::string* text) {
  return systemPlatform().toNarrow(wide.c_str(), text);
}

bool argumentPath(const std::string& text, std::u16string* path) {
  return windowsFormPath(text, path);
}

bool argumentName(const std::string& text, std::u16string* name) {
  return windowsFormName(text, name);
}

bool argumentToSystemNarrow(const std::string& text, std::string* narrow) {
  *narrow = text;
  return true;
}
