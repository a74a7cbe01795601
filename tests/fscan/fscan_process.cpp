// Running fscan in a child process for the tests.
#include "fscan/fscan_process.h"

#include <chrono>
#include <cstdio>
#include <thread>

#include "platform/child_process.h"
#include "platform/platform.h"

#ifndef FSCAN_EXE
#error "the build names the fscan executable"
#endif
#ifndef FSCAN_FAKE_PROVIDER
#error "the build names the fake provider library"
#endif
#ifndef FSCAN_REAL_PROVIDER
// A build that leaves this undefined counts as one without the real provider, whereas the two
// names above must be given or the compilation stops.
#define FSCAN_REAL_PROVIDER 0
#endif

std::string fscanExecutable() {
  return FSCAN_EXE;
}

std::string fakeProviderLibrary() {
  return FSCAN_FAKE_PROVIDER;
}

std::string libraryWithoutEntry() {
  return FSCAN_HOST_LIBRARY;
}

bool realProviderBuilt() {
  return FSCAN_REAL_PROVIDER != 0;
}

// On Windows the path keeps its form and only its encoding changes; elsewhere the platform maps it
// to a native path.
std::string machinePath(const std::u16string& windowsForm) {
  std::string path;
  if (platformIsWindows()) {
    systemPlatform().toNarrow(windowsForm.c_str(), &path);
  } else {
    systemPlatform().nativePath(windowsForm.c_str(), &path);
  }
  return path;
}

std::string readWholeFile(const std::string& path) {
  std::string text;
  // Binary mode keeps CRLF as written, so a test can check the record ends of CSV output on
  // Windows too.
  FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return text;
  char buffer[65536];
  size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, n);
  std::fclose(file);
  return text;
}

// Blank lines are kept, but a final line end adds no empty line: "a\r\n\nb" and "a\r\n\nb\n" both
// give "a", "", "b".
std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    // An unended last line runs to the end of text; start then passes text.size() and the loop
    // stops.
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

FsChildProcess* startFscan(const std::vector<std::string>& args, const std::string& outPath,
                           const std::string& errPath) {
  std::vector<std::string> argv = {fscanExecutable()};
  argv.insert(argv.end(), args.begin(), args.end());
  return startChildProcess(argv, outPath, errPath);
}

FscanRun runFscan(const std::vector<std::string>& args, const std::u16string& workDir) {
  // Numbers the runs within this test process, so that several runs in one workDir keep separate
  // files: run1.out, run2.out.
  static int counter = 0;
  std::string base =
      machinePath(workDir) + (platformIsWindows() ? "\\" : "/") + "run" + std::to_string(++counter);
  std::string outPath = base + ".out", errPath = base + ".err";
  FscanRun run;
  // Timing begins before the first attempt, so seconds also includes failed starts and up to 400
  // ms of pauses between them.
  auto start = std::chrono::steady_clock::now();
  // Starting a process can fail for a moment on a loaded machine (seen under Wine): that is the
  // harness's trouble, not fscan's, so the start is tried again before the run counts as failed.
  FsChildProcess* child = nullptr;
  for (int attempt = 0; attempt < 3 && child == nullptr; ++attempt) {
    if (attempt > 0) std::this_thread::sleep_for(std::chrono::milliseconds(200));
    child = startFscan(args, outPath, errPath);
  }
  // The wait must come before the files are read, or their content could still be partial.
  run.status = waitChildProcess(child);
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  run.out = readWholeFile(outPath);
  run.err = readWholeFile(errPath);
  // Tests print err when an expectation fails, so this note tells a failed start from a failure of
  // fscan itself.
  if (child == nullptr) run.err += "(the test could not start " + fscanExecutable() + ")\n";
  return run;
}
