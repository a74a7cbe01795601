// Feeding bytes to a digest that works on 64-byte blocks (MD5 and SHA-256 share this framing):
// whole blocks go straight to the block function, the rest waits in the context's pending bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

constexpr size_t DIGEST_BLOCK_BYTES = 64;

// Adds size bytes to a computation whose byteCount bytes so far left byteCount % 64 of them in
// pending; calls transform(state, block) for every block completed.
template <typename State, typename Transform>
void feedDigestBlocks(State* state, uint8_t (&pending)[DIGEST_BLOCK_BYTES], uint64_t* byteCount,
                      const void* data, size_t size, Transform transform) {
  if (size == 0) return;
  const uint8_t* bytes = static_cast<const uint8_t*>(data);
  size_t used = static_cast<size_t>(*byteCount % DIGEST_BLOCK_BYTES);
  *byteCount += size;
  if (used != 0) {
    size_t take = DIGEST_BLOCK_BYTES - used < size ? DIGEST_BLOCK_BYTES - used : size;
    std::memcpy(pending + used, bytes, take);
    bytes += take;
    size -= take;
    if (used + take < DIGEST_BLOCK_BYTES) return;
    transform(state, pending);
  }
  for (; size >= DIGEST_BLOCK_BYTES; bytes += DIGEST_BLOCK_BYTES, size -= DIGEST_BLOCK_BYTES)
    transform(state, bytes);
  if (size != 0) std::memcpy(pending, bytes, size);
}

// Bytes of the 0x80-led padding that bring byteCount to 56 modulo 64, before the 8-byte length.
inline size_t digestPaddingBytes(uint64_t byteCount) {
  size_t used = static_cast<size_t>(byteCount % DIGEST_BLOCK_BYTES);
  return used < 56 ? 56 - used : 120 - used;
}
