// The in-memory machine the path and drive tests run on: C: fixed NTFS, D: fixed FAT32,
// E: removable FAT32, F: an empty optical drive, N: remote NTFS, R: RAM disk NTFS and G: of a
// type the system cannot tell; current directory C:\work; the usual system folders on C:.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "host/standin/cclog/host_logger.h"
#include "host/zytm.h"
#include "paths/drive_helper.h"
#include "paths/path_helper.h"
#include "support/memory_machine.h"
#include "support/scoped_platform.h"

class MachineTest : public ::testing::Test {
 protected:
  MachineTest() : scoped_(machine_) {
    machine_.addDrive(u"C:", FS_DRIVE_FIXED, u"NTFS");
    machine_.addDrive(u"D:", FS_DRIVE_FIXED, u"FAT32");
    machine_.addDrive(u"E:", FS_DRIVE_REMOVABLE, u"FAT32");
    machine_.addDrive(u"F:", FS_DRIVE_CDROM, nullptr);
    machine_.addDrive(u"G:", FS_DRIVE_UNKNOWN, u"NTFS");
    machine_.addDrive(u"N:", FS_DRIVE_REMOTE, u"NTFS");
    machine_.addDrive(u"R:", FS_DRIVE_RAMDISK, u"NTFS");
    machine_.addDir(u"C:\\work");
    machine_.setCurrentDirectoryPath(u"C:\\work");
    machine_.setFolder(CSIDL_WINDOWS, u"C:\\Windows");
    machine_.setFolder(CSIDL_SYSTEM, u"C:\\Windows\\System32");
    machine_.setFolder(CSIDL_PROGRAM_FILES, u"C:\\Program Files");
    machine_.setFolder(CSIDL_COMMON_DESKTOPDIRECTORY, u"C:\\Users\\Public\\Desktop");
    machine_.setWindowsDirectory(u"C:\\Windows");
    machine_.setSystemDirectory(u"C:\\Windows\\System32");
  }

  // Every drive of the machine of a known type, as the first query lists them.
  DriveList allDrives() {
    DriveList drives;
    DriveHelper().buildDriveList(drives, mdAllDriveGroup);
    return drives;
  }

  MemoryMachine machine_;

 private:
  ScopedPlatform scoped_;
};

// Narrow form of a text for failure messages (non-ASCII units as '?').
inline std::string narrow(const std::u16string& text) {
  std::string out;
  for (char16_t unit : text) out += unit < 128 ? static_cast<char>(unit) : '?';
  return out;
}

inline std::u16string text16(const char16_t* text) {
  return text ? std::u16string(text) : std::u16string(u"<null>");
}

// The lines of a captured log.
inline std::vector<std::string> logLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

// Runs work with every message written, as whole lines with source and function names, to a
// temporary file, and answers those lines.
template <typename Work>
std::string fullLogOf(Work work) {
  HostLogCapture capture;
  FILE* file = std::tmpfile();
  if (!file) return std::string();
  hostLogToStream(file);
  work();
  hostLogToStream(nullptr);
  std::string text;
  std::rewind(file);
  char buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof(buffer), file)) > 0) text.append(buffer, n);
  std::fclose(file);
  return text;
}

inline size_t countContaining(const std::string& log, const std::string& part) {
  size_t count = 0;
  for (const std::string& line : logLines(log)) count += line.find(part) != std::string::npos;
  return count;
}
