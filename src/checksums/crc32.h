// CRC-32 of IEEE 802.3 (reflected polynomial 0xEDB88320), table-driven.
#pragma once

#include <cstddef>
#include <cstdint>

// The register before any byte.
constexpr uint32_t CRC32_PRESET = 0xFFFFFFFFu;

// Feeds size bytes to the register and returns the new register.
uint32_t crc32Add(uint32_t crcRegister, const void* data, size_t size);

// The CRC-32 value of a register: its complement. The CRC-32 of no bytes is 0.
inline uint32_t crc32Finish(uint32_t crcRegister) {
  return ~crcRegister;
}

// The CRC-32 of size bytes in one call.
inline uint32_t crc32Of(const void* data, size_t size) {
  return crc32Finish(crc32Add(CRC32_PRESET, data, size));
}
