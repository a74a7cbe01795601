// Fuzz target: one index file (index_node.h, fs_index.h) made from arbitrary bytes: the bucket
// table of empty heads with part of the input laid over it and the rest appended as overflow
// nodes. Every chain walked by the codec's link rule must end within the file's node count, and an
// entry added to a bucket must then head that bucket's chain and be found in it. Any crash, read
// outside the file, hang or disagreement is a finding.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fuzz_folder.h"
#include "store/fs_index.h"
#include "store/table_files.h"

namespace {

// Steps of a walk from bucket's head along sound links; traps past the node count.
uint32_t soundSteps(FS_Index& index, uint32_t bucket) {
  uint32_t nodes = index.nodeCount(), steps = 0, node = bucket;
  IndexNode value;
  if (!index.readNode(node, &value)) __builtin_trap();  // every head lies inside an opened file
  while (indexLinkIsSound(node, value.next, nodes)) {
    node = value.next;
    if (!index.readNode(node, &value)) __builtin_trap();  // a sound link stays inside the file
    if (++steps > nodes) __builtin_trap();
  }
  return steps;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  std::vector<uint8_t> file(size_t(INDEX_BUCKET_TABLE_BYTES), 0xFF);
  size_t where = (size_t(data[0]) | size_t(data[1]) << 8 | size_t(data[2]) << 16) % file.size();
  size_t overlay = data[3] * 8u;
  size_t i = 4;
  for (; i < size && i - 4 < overlay && where + i - 4 < file.size(); ++i) file[where + i - 4] = data[i];
  file.insert(file.end(), data + i, data + size);
  std::filesystem::path dir = fuzzFolder("fsindex_fuzz_");
  {
    std::ofstream out(dir / "t_K.idx", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
  }
  std::unique_ptr<TableFiles> files = TableFiles::make(u"t", winForm(dir).c_str(), true);
  std::unique_ptr<FS_Index> index = FS_Index::open(*files, u"t_K", u"K");
  if (!index) __builtin_trap();  // the file holds its whole bucket table
  uint32_t buckets[] = {uint32_t(where / INDEX_NODE_BYTES), 0, INDEX_BUCKETS - 1,
                        data[0] * 257u % INDEX_BUCKETS};
  for (uint32_t bucket : buckets) {
    soundSteps(*index, bucket);
    index->chainHolds(bucket, data[1]);
  }
  uint32_t bucket = buckets[0], id = uint32_t(data[2]) << 8 | data[3];
  if (!index->addEntry(bucket, id)) __builtin_trap();
  IndexNode head;
  if (!index->readNode(bucket, &head) || head.recordId != id || !index->chainHolds(bucket, id))
    __builtin_trap();
  soundSteps(*index, bucket);
  if (index->addEntry(INDEX_BUCKETS, id)) __builtin_trap();
  return 0;
}
