// The in-memory machine's tree nodes and drives, shared by the files that implement it.
#pragma once

#include "support/memory_machine.h"

// A new entry's id, unique in the process.
uint64_t newMemoryMachineId();

struct MemoryMachine::Node {
  uint64_t id = newMemoryMachineId();
  std::u16string name;
  std::u16string shortName;
  bool directory = false;
  uint32_t attributes = 0;
  uint64_t size = 0;
  uint64_t creation = 0, lastAccess = 0, lastWrite = 0;
  bool hasContent = false;
  std::string content;
  int openError = 0;
  std::u16string junctionTarget;                // absolute path; empty for anything but a junction
  std::vector<std::unique_ptr<Node>> children;  // in the order they were added
  std::map<std::u16string, Node*> byName;       // the children by folded name
};

struct MemoryMachine::Drive {
  FsDriveType type = FS_DRIVE_FIXED;
  bool hasFileSystem = false;
  std::u16string fileSystem;
  Node root;
};

// An open directory: the entry it holds (wherever it moves), and the folded path it was opened
// at, by which its listings' faults are found; or an open directory of the real platform.
struct MemoryMachine::Directory {
  Node* node = nullptr;
  std::u16string key;
  char16_t drive = 0;
  FsDirectory* real = nullptr;
};

// The id of a drive's volume in listings: its letter.
inline uint64_t memoryMachineVolume(char16_t drive) {
  return uint64_t(drive >= u'a' && drive <= u'z' ? drive - u'a' + u'A' : drive);
}

// A name folded to upper case, as the machine compares names.
std::u16string foldedName(const std::u16string& name);

// The child of parent named name without regard to case; null when there is none.
MemoryMachine::Node* childNamed(MemoryMachine::Node* parent, const std::u16string& name);
// Adds child at the end of parent's children; returns it.
MemoryMachine::Node* attachChild(MemoryMachine::Node* parent, std::unique_ptr<MemoryMachine::Node> child);
// Takes child out of parent's children (null when it is not one of them).
std::unique_ptr<MemoryMachine::Node> detachChild(MemoryMachine::Node* parent, MemoryMachine::Node* child);

// The form of an absolute path by which faults are keyed: upper case, no trailing backslash
// except on a drive root.
std::u16string memoryMachineKey(const std::u16string& absolute);
