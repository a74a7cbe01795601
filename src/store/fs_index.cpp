// The index file of one hash index: its creation and opening, its nodes and the adding of
// entries.
#include "store/fs_index.h"

#include <vector>

#include "host/zytm.h"
#include "store/index_key.h"
#include "store/stored_name.h"
#include "store/table_files.h"
#include "store/table_io.h"

std::unique_ptr<FS_Index> FS_Index::make(const TableFiles& files, const char16_t* name,
                                         const char16_t* fieldName) {
  if (!name || !fieldName) return nullptr;
  std::unique_ptr<FS_Index> index(new FS_Index());
  index->name_ = name;
  index->fieldName_ = fieldName;
  index->path_ = files.indexPath(index->name_);
  index->file_.reset(files.makeFile(index->path_.c_str()));
  if (!index->file_) return nullptr;
  return index;
}

std::unique_ptr<FS_Index> FS_Index::create(const TableFiles& files, const char16_t* name,
                                           const char16_t* fieldName) {
  // An index the catalog could not name is never made.
  if (!nameHasStoredForm(name) || !nameHasStoredForm(fieldName)) return nullptr;
  std::unique_ptr<FS_Index> index = make(files, name, fieldName);
  if (!index || !index->file_->create()) return nullptr;
  std::vector<uint8_t> buckets(size_t(INDEX_BUCKET_TABLE_BYTES), 0xFF);
  if (!writeAll(index->file_.get(), buckets.data(), buckets.size())) return nullptr;
  return index;
}

std::unique_ptr<FS_Index> FS_Index::open(const TableFiles& files, const char16_t* name,
                                         const char16_t* fieldName) {
  std::unique_ptr<FS_Index> index = make(files, name, fieldName);
  if (!index || !index->file_->open()) return nullptr;
  uint64_t size = 0;
  index->file_->mappedView(&size);
  if (!indexFileHoldsBuckets(size)) return nullptr;
  return index;
}

FS_Index::~FS_Index() {
  if (file_) file_->close();
}

bool FS_Index::writeNode(uint32_t node, const IndexNode& value) {
  if (node > INDEX_MAX_NODE || !file_->seek(int32_t(node * INDEX_NODE_BYTES), FS_SEEK_FROM_START))
    return false;
  uint8_t bytes[INDEX_NODE_BYTES];
  encodeIndexNode(value, bytes);
  return writeAll(file_.get(), bytes, INDEX_NODE_BYTES);
}

// The old head is copied to a new node at the end before the head is overwritten, so a process
// that dies in between leaves the chain whole (the copy is merely unreachable).
bool FS_Index::addEntry(uint32_t bucket, uint32_t recordId) {
  if (bucket >= INDEX_BUCKETS) return false;
  uint64_t size = 0;
  const uint8_t* bytes = file_->mappedView(&size);
  IndexNode head;
  // A file shorter than its bucket table has no head for the bucket, nor room for new nodes.
  if (!indexFileHoldsBuckets(size) || !readIndexNode(bytes, size, bucket, &head)) return false;
  if (head.recordId == INDEX_NONE) {
    // Only the id word of an empty head is written: its link stays INDEX_NONE.
    if (!file_->seek(int32_t(bucket * INDEX_NODE_BYTES), FS_SEEK_FROM_START)) return false;
    uint8_t id[4];
    storeLE32(id, recordId);
    return writeAll(file_.get(), id, 4);
  }
  uint32_t node = indexNodeCount(size);
  return writeNode(node, head) && writeNode(bucket, IndexNode{recordId, node});
}

bool FS_Index::chainHolds(uint32_t bucket, uint32_t recordId) {
  uint32_t nodes = nodeCount();
  uint32_t node = bucket;
  IndexNode value;
  if (bucket >= INDEX_BUCKETS || !readNode(node, &value) || value.recordId == INDEX_NONE) return false;
  for (;;) {
    if (value.recordId == recordId) return true;
    if (!indexLinkIsSound(node, value.next, nodes)) return false;
    node = value.next;
    if (!readNode(node, &value)) return false;
  }
}

bool FS_Index::addEntryFor(const Field& field, uint32_t recordId, bool unlessPresent) {
  if (field.isNull()) return true;
  char16_t buffer[INDEX_KEY_STACK_UNITS];
  char16_t* key = nullptr;
  if (!fieldIndexKey(field, buffer, INDEX_KEY_STACK_UNITS, &key)) return field.type() != FIELD_TEXT;
  uint32_t bucket = indexBucketOf(key);
  if (key != buffer) zytm_free(key);
  if (unlessPresent && chainHolds(bucket, recordId)) return true;
  return addEntry(bucket, recordId);
}
