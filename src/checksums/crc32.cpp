// CRC-32 of IEEE 802.3 (reflected polynomial 0xEDB88320) over the standard 256-entry table.
//
// The byte-at-a-time step is register = table[(register ^ byte) & 0xFF] ^ (register >> 8).
// Eight such steps are folded into one with seven derived tables ("slicing by eight"): the
// register is exactly the one the byte-at-a-time loop would hold, at about four times its speed,
// which matters because every cached file's contents pass through here.
#include "checksums/crc32.h"

#include <cstring>

#include "base/little_endian.h"

namespace {

// tables[0] is the standard table; tables[k][i] is the register after feeding byte i followed
// by k zero bytes, so eight bytes can be looked up independently and combined.
struct Crc32Tables {
  uint32_t tables[8][256];
  constexpr Crc32Tables() : tables() {
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t value = i;
      for (int bit = 0; bit < 8; ++bit) value = (value & 1) ? (value >> 1) ^ 0xEDB88320u : value >> 1;
      tables[0][i] = value;
    }
    for (uint32_t i = 0; i < 256; ++i) {
      for (int k = 1; k < 8; ++k) {
        uint32_t prev = tables[k - 1][i];
        tables[k][i] = tables[0][prev & 0xFF] ^ (prev >> 8);
      }
    }
  }
};

constexpr Crc32Tables CRC32_TABLES;

inline uint32_t step(uint32_t crcRegister, uint8_t byte) {
  return CRC32_TABLES.tables[0][(crcRegister ^ byte) & 0xFF] ^ (crcRegister >> 8);
}

}  // namespace

uint32_t crc32Add(uint32_t crcRegister, const void* data, size_t size) {
  const uint8_t* bytes = static_cast<const uint8_t*>(data);
  const auto& t = CRC32_TABLES.tables;
  while (size >= 8) {
    uint32_t low = loadLE32(bytes) ^ crcRegister;
    uint32_t high = loadLE32(bytes + 4);
    crcRegister = t[7][low & 0xFF] ^ t[6][(low >> 8) & 0xFF] ^ t[5][(low >> 16) & 0xFF] ^ t[4][low >> 24] ^
                  t[3][high & 0xFF] ^ t[2][(high >> 8) & 0xFF] ^ t[1][(high >> 16) & 0xFF] ^ t[0][high >> 24];
    bytes += 8;
    size -= 8;
  }
  while (size-- > 0) crcRegister = step(crcRegister, *bytes++);
  return crcRegister;
}
