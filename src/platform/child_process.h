// Starting another program and waiting for its end, for a command-line host's tests that run
// the built programs as a user does.
#pragma once

#include <string>
#include <vector>

struct FsChildProcess;

// Starts argv[0] (a path in this build's own form) with the arguments argv[1..], each passed
// to the program exactly as given. Its standard output and error streams go to the files
// outPath and errPath (created or replaced; an empty path leaves the stream inherited); its
// standard input is empty. Null when the program cannot be started or a file cannot be made.
FsChildProcess* startChildProcess(const std::vector<std::string>& argv, const std::string& outPath,
                                  const std::string& errPath);

// Waits until the program ends and frees the handle: its exit status (0..255 on POSIX), or -1
// when it could not be waited for or was ended by a signal. Null gives -1.
int waitChildProcess(FsChildProcess* child);
