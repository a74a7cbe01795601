// fscan, the command-line host of the file-system cache provider: loads the provider library by
// name, hands it a query built from the command line, and prints the files it reports.
#include <string>
#include <vector>

#include "command_line.h"
#include "commands.h"
#include "platform/arguments.h"
#include "platform/console.h"

int main(int argc, char** argv) {
  // The arguments as text that holds any path (on Windows the wide command line in UTF-8).
  std::vector<std::string> arguments = commandLineArguments(argc, argv);
  std::vector<const char*> pointers;
  for (const std::string& argument : arguments) pointers.push_back(argument.c_str());
  ScanOptions options;
  std::string message;
  switch (parseCommandLine(static_cast<int>(pointers.size()), pointers.data(), &options, &message)) {
    case ParseOutcome::Help:
      writeStandardText(stdout, message.data(), message.size());
      return FSCAN_EXIT_SUCCESS;
    case ParseOutcome::Error:
      reportLine(message);
      return FSCAN_EXIT_FAILURE;
    case ParseOutcome::Run:
      break;
  }
  // argv[0] as the C runtime gives it: the system's own narrow form, which its file calls take.
  switch (options.command) {
    case FscanCommand::Scan:
      return runScanCommand(options, argv[0]);
    case FscanCommand::Status:
      return runStatusCommand(options);
    case FscanCommand::Update:
      return runUpdateCommand(options, argv[0]);
    case FscanCommand::Forget:
      return runForgetCommand(options, argv[0]);
    case FscanCommand::Reset:
    case FscanCommand::Shutdown:
      break;
  }
  return runDiscardCommand(options, argv[0]);
}
