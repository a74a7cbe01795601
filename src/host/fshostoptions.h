// The host options object that FsConfig carries: the checksum filter, the options word and the
// cacheRemoteDrives flag, and the checksum filter object itself.
#pragma once

#include <cstdint>
#include <vector>

// One 16-byte MD5 digest.
struct FsMd5Digest {
  uint8_t bytes[16];
};

// The host's checksum filter: files are reported only when one of their checksums is listed.
// In force when active is non-zero.
struct FsChecksumFilter {
  std::vector<uint32_t> crc32Values;
  std::vector<uint32_t> q32Values;
  std::vector<FsMd5Digest> md5Digests;
  uint32_t active = 0;
};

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
