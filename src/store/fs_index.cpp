// The index file of one hash index: its creation, nodes and the adding of entries.
#include "store/fs_index.h"

#include <vector>

#include "base/text_utils.h"
#include "host/zytm.h"
#include "platform/platform.h"
#include "record/text_block.h"
#include "store/table_io.h"

// Keeps a chain of record ids for each hash bucket in a file of 8-byte nodes. indexBucketOf turns
// a key text into the bucket number that addEntry and chainHolds take; the first puts an id at the
// bucket's head, the second walks from there towards older ids. Both need file_, set by createFile
// or openFile and dropped by closeFile, which must come before removeFile or another opening.
// Reads use the mapped view, writes go through seek and writeAll.
uint32_t indexBucketOf(const char16_t* keyText) {
  return uint32_t(hashText(keyText, int(INDEX_BUCKETS)));
}

FS_Index::FS_Index(const char16_t* name, const char16_t* directory, const char16_t* fieldName,
                   MmFileFactory factory)
    : factory_(factory) {
  if (!name || !directory || !fieldName) return;
  size_t n = textLength(directory);
  bool slash = n > 0 && directory[n - 1] == u'\\';
  name_ = duplicateText(name);
  fieldName_ = duplicateText(fieldName);
  fileName_ = concatText(name, u".idx", nullptr);
  char16_t* dir = concatText(directory, slash ? u"" : u"\\", nullptr);
  if (dir && fileName_) path_ = concatText(dir, fileName_, nullptr);
  zytm_free(dir);
  // All four texts or none: the file methods test only path_, so a partly built object must not
  // keep one.
  if (!name_ || !fieldName_ || !fileName_ || !path_) {
    for (char16_t** text : {&name_, &fieldName_, &fileName_, &path_}) {
      zytm_free(*text);
      *text = nullptr;
    }
  }
}

FS_Index::~FS_Index() {
  closeFile();
  for (char16_t* text : {name_, fieldName_, fileName_, path_}) zytm_free(text);
}

bool FS_Index::createFile() {
  if (!path_ || file_) return false;
  file_ = factory_ ? factory_(path_) : createMmFile(path_);
  if (!file_) return false;
  // Filling with 0xFF makes both words of every head 0xFFFFFFFF: no record and no next node.
  std::vector<uint8_t> buckets(size_t(INDEX_BUCKETS) * INDEX_NODE_BYTES, 0xFF);
  if (!file_->create() || !writeAll(file_, buckets.data(), buckets.size())) {
    delete file_;
    file_ = nullptr;
    return false;
  }
  return true;
}

bool FS_Index::openFile() {
  if (!path_ || file_) return false;
  file_ = factory_ ? factory_(path_) : createMmFile(path_);
  if (!file_) return false;
  if (!file_->open()) {
    delete file_;
    file_ = nullptr;
    return false;
  }
  return true;
}

bool FS_Index::closeFile() {
  if (!file_) return false;
  file_->close();
  delete file_;
  file_ = nullptr;
  return true;
}

bool FS_Index::removeFile() {
  if (!path_ || file_) return false;
  return currentPlatform().removeFile(path_) == 0;
}

uint32_t FS_Index::nodeCount() {
  uint64_t size = 0;
  if (!file_) return 0;
  file_->mappedView(&size);
  return uint32_t(size / INDEX_NODE_BYTES);
}

bool FS_Index::readNode(uint32_t node, uint32_t* recordId, uint32_t* next) {
  uint64_t size = 0;
  const uint8_t* bytes = file_ ? file_->mappedView(&size) : nullptr;
  uint64_t at = uint64_t(node) * INDEX_NODE_BYTES;
  // Testing at >= size first keeps size - at from wrapping. A cut-off node is refused: with size
  // 524292, node 65536 starts at 524288 and has 4 bytes left.
  if (!bytes || at >= size || size - at < INDEX_NODE_BYTES) return false;
  *recordId = loadLE32(bytes + at);
  *next = loadLE32(bytes + at + 4);
  return true;
}

bool FS_Index::writeNode(uint32_t node, uint32_t recordId, uint32_t next) {
  if (node > INDEX_MAX_NODE || !file_->seek(int32_t(node * INDEX_NODE_BYTES), FS_SEEK_FROM_START))
    return false;
  uint8_t b[INDEX_NODE_BYTES];
  storeLE32(b, recordId);
  storeLE32(b + 4, next);
  return writeAll(file_, b, INDEX_NODE_BYTES);
}

// The old head is copied to a new node at the end before the head is overwritten, so a process
// that dies in between leaves the chain whole (the copy is merely unreachable).
bool FS_Index::addEntry(uint32_t bucket, uint32_t recordId) {
  if (!file_ || bucket >= INDEX_BUCKETS) return false;
  uint64_t size = 0;
  const uint8_t* bytes = file_->mappedView(&size);
  // A file shorter than its bucket table has no head for the bucket, nor room for new nodes.
  if (!bytes || size < uint64_t(INDEX_BUCKETS) * INDEX_NODE_BYTES) return false;
  const uint8_t* head = bytes + uint64_t(bucket) * INDEX_NODE_BYTES;
  uint32_t headId = loadLE32(head), headNext = loadLE32(head + 4);
  if (headId == INDEX_NONE) {
    // Writing the id alone is enough, since createFile left 0xFFFFFFFF as the head's next.
    if (!file_->seek(int32_t(bucket * INDEX_NODE_BYTES), FS_SEEK_FROM_START)) return false;
    uint8_t b[4];
    storeLE32(b, recordId);
    return writeAll(file_, b, 4);
  }
  // Adding id 9 to bucket 5, which holds id 4, in a file of 65536 nodes: node 65536 receives id 4
  // and the old next, then head 5 becomes (9, 65536).
  uint32_t node = uint32_t(size / INDEX_NODE_BYTES);
  return writeNode(node, headId, headNext) && writeNode(bucket, recordId, node);
}

bool FS_Index::chainHolds(uint32_t bucket, uint32_t recordId) {
  uint32_t nodes = nodeCount();
  uint32_t node = bucket, id = 0, next = 0;
  if (bucket >= INDEX_BUCKETS || !readNode(node, &id, &next) || id == INDEX_NONE) return false;
  for (;;) {
    if (id == recordId) return true;
    // Node numbers must fall after the first step, so the walk ends even in a damaged file: from
    // node 65540 a link to 65537 is followed, one to 65541 is not. The end mark 0xFFFFFFFF fails
    // here too.
    if (!indexLinkIsSound(node, next, nodes)) return false;
    node = next;
    if (!readNode(node, &id, &next)) return false;
  }
}
