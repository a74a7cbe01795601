// The position, read and growth arithmetic shared by every memory-mapped file implementation.
#include "platform/mmfile_rules.h"

#include "platform/mmfile.h"

uint64_t mmfileGrowth(uint64_t mapped, uint64_t n) {
  // Dividing before multiplying rounds down to whole steps: 1000000 mapped bytes give 250000, then
  // 7 steps, 229376. A write of 40000 adds one more step, 262144 in all. The remainder that
  // rounding n drops is below one step, so the minimum step covers it.
  uint64_t step = mapped / 4 / FS_MMFILE_GROWTH_STEP * FS_MMFILE_GROWTH_STEP;
  if (step < FS_MMFILE_GROWTH_STEP) step = FS_MMFILE_GROWTH_STEP;
  if (step > FS_MMFILE_MAX_GROWTH_STEP) step = FS_MMFILE_MAX_GROWTH_STEP;
  return step + (n / FS_MMFILE_GROWTH_STEP) * FS_MMFILE_GROWTH_STEP;
}

bool mmfileSeekTarget(uint64_t position, uint64_t size, int32_t offset, int32_t mode, uint64_t* target) {
  int64_t next = 0;
  switch (mode) {
    case FS_SEEK_FROM_START:
      if (offset < 0) return false;
      next = offset;
      break;
    case FS_SEEK_FROM_CURRENT:
      // Signed 64-bit arithmetic lets a move before the start come out negative, to be refused
      // below, instead of wrapping.
      next = static_cast<int64_t>(position) + offset;
      break;
    case FS_SEEK_FROM_END:
      if (offset > 0) return false;
      next = static_cast<int64_t>(size) + offset;
      break;
    default:
      return false;
  }
  if (next < 0 || static_cast<uint64_t>(next) > size) return false;
  *target = static_cast<uint64_t>(next);
  return true;
}

uint64_t mmfileReadCount(uint64_t position, uint64_t size, uint64_t byteCount) {
  // Also keeps the subtraction below from wrapping.
  if (position >= size) return 0;
  uint64_t left = size - position;
  return byteCount < left ? byteCount : left;
}

bool mmfileWriteFits(uint64_t position, uint64_t n) {
  // Subtracting from the limit avoids position + n, which could wrap for a huge n.
  return position <= FS_MMFILE_MAX_SIZE && n <= FS_MMFILE_MAX_SIZE - position;
}
