// One hash index of a table: a file of 65536 bucket heads followed by overflow nodes.
//
// Index file layout (all numbers little-endian): an array of 8-byte nodes, node n at offset
// n x 8. Nodes 0..65535 are the bucket heads; overflow nodes are appended one by one after them.
//   offset 0  recordId  u32  a record id of the table, 0xFFFFFFFF in an empty bucket
//   offset 4  next      u32  node number of the next node of the chain, 0xFFFFFFFF at the end
// The head holds the newest id; a chain runs in reverse order of addition, so every link of a
// sound chain points to an overflow node older (lower numbered) than the node that holds it.
// Readers rely on that to refuse cycles in a damaged file.
#pragma once

#include <cstdint>

#include "platform/mmfile.h"
#include "store/table_layout.h"

constexpr uint32_t INDEX_BUCKETS = 65536;
constexpr uint32_t INDEX_NODE_BYTES = 8;
constexpr uint32_t INDEX_NONE = 0xFFFFFFFF;
// The highest node number whose node still starts inside a file below 2 GiB.
constexpr uint32_t INDEX_MAX_NODE = TABLE_FILE_MAX_OFFSET / INDEX_NODE_BYTES;
// The "next" of a walk whose chain broke after the candidate it found; no node has this number.
constexpr uint32_t INDEX_BROKEN_LINK = 0xFFFFFFFE;
static_assert(INDEX_BROKEN_LINK > INDEX_MAX_NODE, "the broken-link mark must be no node number");

// Makes the file objects of a table and its indexes (createMmFile unless a test supplies
// another).
typedef AbstractMmFile* (*MmFileFactory)(const char16_t* path);

class FS_Index {
 public:
  // Copies the texts and builds fileName (name + ".idx") and path (directory, a backslash unless
  // it ends in one, fileName). With a null argument, or when memory runs out, every member stays
  // null and every file operation answers false.
  FS_Index(const char16_t* name, const char16_t* directory, const char16_t* fieldName,
           MmFileFactory factory = nullptr);
  ~FS_Index();

  // Creates the file (truncating an old one) with 65536 empty buckets. False without a path,
  // when a file is already held, or when the file cannot be created or written.
  bool createFile();
  // Opens the existing file. False without a path, when a file is already held, or when it
  // cannot be opened.
  bool openFile();
  // Closes and deletes the file object; false when none is held.
  bool closeFile();
  // Removes the file at path; only when no file is held. Answers whether the removal succeeded.
  bool removeFile();
  bool isOpen() const { return file_ != nullptr; }

  // Reads node's two words; false when the node lies beyond the file.
  bool readNode(uint32_t node, uint32_t* recordId, uint32_t* next);
  // Adds recordId at the head of bucket's chain (the old head moves to a new overflow node).
  // False when no file is open, the bucket is no bucket number, the file is shorter than its
  // bucket table, or a write fails.
  bool addEntry(uint32_t bucket, uint32_t recordId);
  // True when recordId is in bucket's chain. The walk follows sound links only (see
  // indexLinkIsSound), so a damaged chain ends where its damage begins.
  bool chainHolds(uint32_t bucket, uint32_t recordId);
  // Number of nodes in the file (0 when closed).
  uint32_t nodeCount();

  const char16_t* fieldName() const { return fieldName_; }
  // Where the indexed field was last found in a record's field list (0 until it was found), so
  // that the next record's field is looked for there first.
  uint32_t fieldPositionHint() const { return fieldPositionHint_; }
  void setFieldPositionHint(uint32_t position) { fieldPositionHint_ = position; }
  const char16_t* path() const { return path_; }
  const char16_t* name() const { return name_; }

 private:
  FS_Index(const FS_Index&) = delete;
  FS_Index& operator=(const FS_Index&) = delete;
  bool writeNode(uint32_t node, uint32_t recordId, uint32_t next);

  AbstractMmFile* file_ = nullptr;
  char16_t* name_ = nullptr;
  char16_t* fieldName_ = nullptr;
  char16_t* fileName_ = nullptr;
  char16_t* path_ = nullptr;
  MmFileFactory factory_;
  uint32_t fieldPositionHint_ = 0;
};

// The bucket of a key text: hashText(key, 65536).
uint32_t indexBucketOf(const char16_t* keyText);

// True when a chain may continue from node (which holds next) to next: next must be an overflow
// node below node (or any overflow node when node is a head) and inside a file of nodeCount
// nodes.
inline bool indexLinkIsSound(uint32_t node, uint32_t next, uint32_t nodeCount) {
  if (next < INDEX_BUCKETS || next >= nodeCount) return false;
  return node < INDEX_BUCKETS || next < node;
}
