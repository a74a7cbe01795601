// Little-endian numbers: the one family of helpers that every reader and writer of the system's
// files (the store's records, headers, position entries, index nodes, catalogs and markers; the
// cache's counter, ex_hash and roots' reports) and the digests' words use.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The width-byte little-endian number at p (width 1..8).
inline uint64_t loadLE(const uint8_t* p, size_t width) {
  uint64_t value = 0;
  for (size_t i = 0; i < width; ++i) value |= uint64_t(p[i]) << (8 * i);
  return value;
}
// The fixed widths are spelt out: compilers read such an expression as one load (the loop above
// stays byte by byte), which the walks over position entries and index nodes depend on.
inline uint16_t loadLE16(const uint8_t* p) {
  return uint16_t(uint32_t(p[0]) | uint32_t(p[1]) << 8);
}
inline uint32_t loadLE32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// Writes the low width bytes of value at p, least significant first.
inline void storeLE(uint8_t* p, uint64_t value, size_t width) {
  for (size_t i = 0; i < width; ++i) p[i] = uint8_t(value >> (8 * i));
}
inline void storeLE32(uint8_t* p, uint32_t value) {
  storeLE(p, value, 4);
}

// Appends the low width bytes of value to out, least significant first.
inline void appendLE(std::vector<uint8_t>& out, uint64_t value, size_t width) {
  for (size_t i = 0; i < width; ++i) out.push_back(uint8_t(value >> (8 * i)));
}
