// The host options object that FsConfig carries: the checksum filter, the options word and the
// cacheRemoteDrives flag. The checksum filter's layout, which holds the host's vectors, is in
// host/abi/checksum_filter.h.
#pragma once

#include <cstdint>

struct FsChecksumFilter;

// Bits of the options word. Any of the checksum bits set: the cache stores checksums.
constexpr uint32_t FS_OPTION_CHECKSUM_CRC32 = 0x20;
constexpr uint32_t FS_OPTION_CHECKSUM_Q32 = 0x40;
constexpr uint32_t FS_OPTION_CHECKSUM_MD5 = 0x80;
constexpr uint32_t FS_OPTION_CHECKSUMS =
    FS_OPTION_CHECKSUM_CRC32 | FS_OPTION_CHECKSUM_Q32 | FS_OPTION_CHECKSUM_MD5;

// Fields in this order; the plug-in reads them as laid out here.
struct FsHostOptions {
  FsChecksumFilter* checksumFilter = nullptr;  // not owned; may be null
  uint32_t options = 0;                        // FS_OPTION_* bits
  uint8_t cacheRemoteDrives = 0;               // non-zero: the cache also answers remote and other drives
};
