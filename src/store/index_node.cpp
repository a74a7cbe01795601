// The bucket of an index key.
#include "store/index_node.h"

#include "base/text_numbers.h"

uint32_t indexBucketOf(const char16_t* keyText) {
  return uint32_t(hashText(keyText, int(INDEX_BUCKETS)));
}
