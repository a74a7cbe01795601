// The machine the file-information tests run on, and the process-wide drive list it fixes.
//
// The records keep one drive list for the whole process, built by the first record ever made.
// So that every test sees the same list whichever runs first (and however the tests are run),
// a global environment makes that first record on a machine with these drives:
//   C: fixed NTFS, D: fixed FAT32, E: removable "fat" (lower case), N: remote NTFS,
//   X: fixed exFAT (not FAT), F: optical without volume information ("Unknown").
// Each test builds its own machine with the same drives (fileInfoMachine) and its own files.
#pragma once

#include <string>
#include <vector>

#include "support/memory_machine.h"

// Adds the drives listed above to machine.
void addFileInfoDrives(MemoryMachine& machine);

// The FILETIME of calendar seconds (whole seconds).
uint64_t fileTimeOf(int64_t seconds);

// The lines of a captured log that contain part.
size_t countLinesContaining(const std::string& log, const std::string& part);
