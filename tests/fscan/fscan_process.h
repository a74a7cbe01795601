// Running the built fscan as a user does, for the tests: a separate process with its output
// streams captured in files.
#pragma once

#include <string>
#include <vector>

struct FsChildProcess;

struct FscanRun {
  int status = -1;  // exit status; -1 when it could not be run
  std::string out;  // standard output, bytes as written
  std::string err;  // standard error
  double seconds = 0;
};

// The path of the built fscan executable.
std::string fscanExecutable();
// The provider library built for the tests to load in its place (answers chosen by --config).
std::string fakeProviderLibrary();
// A library that exports no createProvider (the stand-in host's own).
std::string libraryWithoutEntry();
// Whether the real provider library was built with this tree (the tests that need it skip
// otherwise).
bool realProviderBuilt();

// This build's own form of a Windows-form path (natively the drive-mapped POSIX path).
std::string machinePath(const std::u16string& windowsForm);

// Runs fscan with args and waits for it; the streams are kept in files below workDir
// (Windows form), which must exist.
FscanRun runFscan(const std::vector<std::string>& args, const std::u16string& workDir);

// Starts fscan with args without waiting; its output goes to outPath and errPath (this build's
// form). Null when it cannot be started.
FsChildProcess* startFscan(const std::vector<std::string>& args, const std::string& outPath,
                           const std::string& errPath);

// The whole content of a file (this build's form); "" when it cannot be read.
std::string readWholeFile(const std::string& path);

// The lines of text without their line ends ("\n" or "\r\n").
std::vector<std::string> linesOf(const std::string& text);
