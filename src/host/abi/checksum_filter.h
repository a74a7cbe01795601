// The host's checksum filter, as the host lays it out: lists of CRC-32 values, Q32 values and MD5
// digests (the host's std::vector), and a word that is non-zero while the filter is in force.
// The host options object (host/fshostoptions.h) points to one; the plug-in reads it on the
// calling thread while it reports files.
#pragma once

#include <cstdint>

#include "host/abi/host_std_vector.h"

// One 16-byte MD5 digest.
struct FsMd5Digest {
  uint8_t bytes[16];
};

struct FsChecksumFilter {
  HostStdVector<uint32_t> crc32Values;
  HostStdVector<uint32_t> q32Values;
  HostStdVector<FsMd5Digest> md5Digests;
  uint32_t active = 0;
};
