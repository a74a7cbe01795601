// CRC-32 of IEEE 802.3 (reflected polynomial 0xEDB88320), table-driven byte by byte.
#include "fscommon/checksums/crc32.h"

namespace {

// The standard 256-entry table, built at compile time.
struct Crc32Table {
  uint32_t entries[256];
  constexpr Crc32Table() : entries() {
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t value = i;
      for (int bit = 0; bit < 8; ++bit) value = (value & 1) ? (value >> 1) ^ 0xEDB88320u : value >> 1;
      entries[i] = value;
    }
  }
};

constexpr Crc32Table kTable;

}  // namespace

uint32_t crc32Add(uint32_t crcRegister, const void* data, size_t size) {
  const uint8_t* bytes = static_cast<const uint8_t*>(data);
  for (size_t i = 0; i < size; ++i) {
    crcRegister = kTable.entries[(crcRegister ^ bytes[i]) & 0xFF] ^ (crcRegister >> 8);
  }
  return crcRegister;
}
