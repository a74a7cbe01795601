// Wow64Helper: finds out once per process whether it runs as a 32-bit process on 64-bit Windows,
// and switches the file-system redirection of such a process off for the calling thread.
#pragma once

#include <cstdint>

class CcLogWrapper;

// What the detection found out about the process.
enum Wow64ProcessState : uint32_t {
  WOW64_PROCESS = 0,
  NOT_WOW64_PROCESS = 1,
  WOW64_UNDETERMINED = 2,  // before the detection, and when the system's answer failed
  WOW64_UNSUPPORTED = 3    // the system offers no way to ask
};

class Wow64Helper {
 public:
  // Takes the host's file-scanner logger. The first construction in the process runs the
  // detection; a construction on another thread meanwhile waits for its result.
  Wow64Helper();

  // True when file-system redirection is now off for the calling thread. False, without a
  // message, for a process that is not a WOW64 process or whose state is unknown; false with a
  // message when the switch is missing or fails.
  bool disableWow64FsRedirection();

  // What the detection found: the process state and whether the system has the switch.
  struct Detection {
    uint32_t state = WOW64_UNDETERMINED;
    bool switchAvailable = false;
  };

  // The process state found by the detection (runs the detection when no helper has yet).
  static uint32_t processState();

  // One detection over the current platform, writing its messages to log; the process-wide
  // state comes from the first such call.
  static Detection detect(CcLogWrapper* log);

  // The switch for a process with the given detection, writing its messages to log.
  static bool disableFor(const Detection& detection, CcLogWrapper* log);

  // The process's detection (running it, with its messages, when no helper has yet): for a
  // thread that is to switch quietly.
  static Detection detection();
  // The switch for a process with the given detection, without a message: for threads of the
  // plug-in's own, which never call the host's logger. True when redirection is now off.
  static bool disableQuietly(const Detection& detection);

 private:
  CcLogWrapper* log_;
};
