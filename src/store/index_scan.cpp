// Scans of an index for a key: the chain walk with its checks, and the key filter.
#include "store/index_scan.h"

#include "base/text_basic.h"
#include "store/fs_table.h"

namespace {

// The "next" of a scan whose chain broke after the candidate it found; no node has this number.
constexpr uint32_t INDEX_BROKEN_LINK = 0xFFFFFFFE;
static_assert(INDEX_BROKEN_LINK > INDEX_MAX_NODE, "the broken-link mark must be no node number");

}  // namespace

IndexScan::IndexScan(FS_Table& table, FS_Index* index, const char16_t* keyText)
    : table_(&table), index_(index) {
  if (!index_ || !keyText) return;
  done_ = Step::Found;
  key_ = indexKeyProbe(keyText, textLength(keyText));
  keyField_ = table.fields().indexOf(index_->fieldName());
}

IndexScan::Step IndexScan::next() {
  if (done_ != Step::Found) return done_;
  for (;;) {
    Step step = candidate();
    if (step != Step::Found) return finish(step);
    // A candidate whose stored key field shows another key cannot be a match.
    if (keyField_ < 0 || table_->recordMayHaveKey(id_, uint32_t(keyField_), key_)) return step;
  }
}

// The next live candidate of the chain, from the bucket's head on the first step and from next_
// afterwards.
IndexScan::Step IndexScan::candidate() {
  IndexNode node;
  if (!started_) {
    started_ = true;
    uint32_t bucket = indexBucketOf(key_.text);
    if (!index_->readNode(bucket, &node)) return Step::Damaged;
    if (node.recordId == INDEX_NONE) return node.next == INDEX_NONE ? Step::End : Step::Damaged;
    return follow(bucket, node.recordId, node.next);
  }
  if (next_ == INDEX_NONE) return Step::End;
  if (next_ < INDEX_BUCKETS || next_ >= index_->nodeCount()) return Step::Damaged;
  if (!index_->readNode(next_, &node)) return Step::Damaged;
  return follow(next_, node.recordId, node.next);
}

// Links must point to ever older overflow nodes inside the file, so a damaged file with a cycle
// or a wild link ends the scan as damaged instead of looping or reading outside it. A candidate
// found before a damaged link is answered; the step after it reports the damage.
IndexScan::Step IndexScan::follow(uint32_t node, uint32_t recordId, uint32_t link) {
  uint32_t nodes = index_->nodeCount();
  for (;;) {
    uint32_t offset = 0;
    if (!table_->positions_->entry(recordId, &offset)) return Step::Damaged;
    bool sound = link == INDEX_NONE || indexLinkIsSound(node, link, nodes);
    if (offset != 0) {
      table_->rememberLive(recordId, offset);
      id_ = recordId;
      next_ = sound ? link : INDEX_BROKEN_LINK;
      return Step::Found;
    }
    if (!sound) return Step::Damaged;
    if (link == INDEX_NONE) return Step::End;
    node = link;
    IndexNode value;
    if (!index_->readNode(node, &value)) return Step::Damaged;
    recordId = value.recordId;
    link = value.next;
  }
}
