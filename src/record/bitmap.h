// The MSB-first null bitmap of a stored record: bit i (field i) is byte i / 8 under mask
// 0x80 >> (i % 8), set when field i is null.
#pragma once

#include <cstdint>

// Bit indexes are 8-bit values, so a bitmap never exceeds this many bytes.
constexpr unsigned BITMAP_MAX_BYTES = 32;

inline bool bitmapTest(const uint8_t* bitmap, uint8_t bit) {
  return (bitmap[bit / 8] & (0x80u >> (bit % 8))) != 0;
}
inline void bitmapSet(uint8_t* bitmap, uint8_t bit) {
  bitmap[bit / 8] |= static_cast<uint8_t>(0x80u >> (bit % 8));
}
inline void bitmapClear(uint8_t* bitmap, uint8_t bit) {
  bitmap[bit / 8] &= static_cast<uint8_t>(~(0x80u >> (bit % 8)));
}
