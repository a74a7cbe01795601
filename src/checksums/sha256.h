// SHA-256 message digest (FIPS 180-4), big-endian digest of 32 bytes.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr size_t SHA256_DIGEST_BYTES = 32;

struct Sha256Context {
  uint32_t state[8];
  uint64_t byteCount;   // bytes added so far
  uint8_t pending[64];  // bytes of the block not yet complete
};

// Starts a computation.
void sha256Init(Sha256Context* context);
// Adds size bytes (data may be null when size is 0).
void sha256Add(Sha256Context* context, const void* data, size_t size);
// Pads and writes the digest; the context must be initialised again before reuse.
void sha256Finish(Sha256Context* context, uint8_t digest[SHA256_DIGEST_BYTES]);

// The digest of size bytes in one call.
void sha256Of(const void* data, size_t size, uint8_t digest[SHA256_DIGEST_BYTES]);
