// fscan, the command-line host of the file-system cache provider: loads the provider library by
// name, hands it a query built from the command line, and prints the files it reports.
#include <cstdio>
#include <string>

#include "command_line.h"
#include "commands.h"

int main(int argc, char** argv) {
  ScanOptions options;
  std::string message;
  switch (parseCommandLine(argc, argv, &options, &message)) {
    case ParseOutcome::Help:
      std::fputs(message.c_str(), stdout);
      return FSCAN_EXIT_SUCCESS;
    case ParseOutcome::Error:
      reportLine(message);
      return FSCAN_EXIT_FAILURE;
    case ParseOutcome::Run:
      break;
  }
  if (options.command == FscanCommand::Scan) return runScanCommand(options, argv[0]);
  return runDiscardCommand(options, argv[0]);
}
