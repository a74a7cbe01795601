// The file of one hash index, D index ".idx": an array of 8-byte nodes, node n at offset 8 n (all
// numbers little-endian). Nodes 0 .. 65535 are the heads of the 65536 buckets; overflow nodes
// follow, appended one by one.
//
//   offset in node  size  field
//   0               4     recordId  a record id of the table; INDEX_NONE in an empty bucket
//   4               4     next      node number of the next node of the chain; INDEX_NONE at its
//                                   end
//
// A new index file holds the bucket table with every word INDEX_NONE. A head holds the newest id
// of its bucket and the chain runs in reverse order of addition, so every link of a sound chain
// points to an overflow node older (lower numbered) than the node that holds it: readers rely on
// that to refuse cycles in a damaged file. An empty head (recordId INDEX_NONE) with a link is
// damage. The file only grows; nothing is removed or reused until a compaction rebuilds it.
//
// The one codec of the index file: the index, its scans and the table's compaction read and write
// nodes through these functions.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/little_endian.h"
#include "store/table_layout.h"

constexpr uint32_t INDEX_BUCKETS = 65536;
constexpr uint32_t INDEX_NODE_BYTES = 8;
constexpr uint32_t INDEX_NONE = 0xFFFFFFFF;
// The bucket table's bytes: every index file holds at least these.
constexpr uint64_t INDEX_BUCKET_TABLE_BYTES = uint64_t(INDEX_BUCKETS) * INDEX_NODE_BYTES;
// The highest node number whose node still starts inside a file below 2 GiB.
constexpr uint32_t INDEX_MAX_NODE = TABLE_FILE_MAX_OFFSET / INDEX_NODE_BYTES;

struct IndexNode {
  uint32_t recordId = INDEX_NONE;
  uint32_t next = INDEX_NONE;
};

// Nodes in an index file of size bytes.
inline uint32_t indexNodeCount(uint64_t size) {
  uint64_t nodes = size / INDEX_NODE_BYTES;
  return uint32_t(nodes > INDEX_NONE ? INDEX_NONE : nodes);
}

// Whether an index file of size bytes holds its whole bucket table (a shorter one can serve
// neither lookups nor inserts).
inline bool indexFileHoldsBuckets(uint64_t size) {
  return size >= INDEX_BUCKET_TABLE_BYTES;
}

// Node number node of the file in bytes[0..size) into *out; false when the file does not hold it.
inline bool readIndexNode(const uint8_t* bytes, uint64_t size, uint32_t node, IndexNode* out) {
  uint64_t at = uint64_t(node) * INDEX_NODE_BYTES;
  if (bytes == nullptr || at >= size || size - at < INDEX_NODE_BYTES) return false;
  out->recordId = loadLE32(bytes + at);
  out->next = loadLE32(bytes + at + 4);
  return true;
}

inline void encodeIndexNode(const IndexNode& node, uint8_t out[INDEX_NODE_BYTES]) {
  storeLE32(out, node.recordId);
  storeLE32(out + 4, node.next);
}

// True when a chain may continue from node (which holds the link next) to next: next must be an
// overflow node below node (any overflow node when node is a head) inside a file of nodeCount
// nodes.
inline bool indexLinkIsSound(uint32_t node, uint32_t next, uint32_t nodeCount) {
  if (next < INDEX_BUCKETS || next >= nodeCount) return false;
  return node < INDEX_BUCKETS || next < node;
}

// The bucket of a key text (index_key.h): hashText(key, 65536).
uint32_t indexBucketOf(const char16_t* keyText);
