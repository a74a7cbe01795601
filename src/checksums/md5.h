// MD5 message digest (RFC 1321) in three steps, and its narrow and wide text forms.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr size_t MD5_DIGEST_BYTES = 16;
// Units of the text forms: 32 hexadecimal digits and the terminator.
constexpr size_t MD5_TEXT_UNITS = 33;

struct Md5Context {
  uint32_t state[4];
  uint64_t byteCount;   // bytes added so far
  uint8_t pending[64];  // bytes of the block not yet complete
};

// Starts a computation.
void md5Init(Md5Context* context);
// Adds size bytes (data may be null when size is 0).
void md5Add(Md5Context* context, const void* data, size_t size);
// Pads, writes the digest in the RFC's byte order; the context must be initialised again before
// reuse.
void md5Finish(Md5Context* context, uint8_t digest[MD5_DIGEST_BYTES]);

// The digest of size bytes in one call.
void md5Of(const void* data, size_t size, uint8_t digest[MD5_DIGEST_BYTES]);

// The 32 lower-case hexadecimal digits of a digest and a terminator, written into text
// (MD5_TEXT_UNITS bytes).
void md5ToText(const uint8_t digest[MD5_DIGEST_BYTES], char text[MD5_TEXT_UNITS]);
// The same digits written unit by unit into a wide buffer of MD5_TEXT_UNITS units, terminated.
void md5ToWideText(const uint8_t digest[MD5_DIGEST_BYTES], char16_t text[MD5_TEXT_UNITS]);
// The digest of a wide MD5 text (the files table's MD5 column): 16 zero bytes to start; of at
// most the first 32 units, each hexadecimal digit (either case) sets the current value, any
// other unit keeps it (16 before the first digit); unit i adds its value times 16 (i even) or
// its value (i odd) to byte i/2, modulo 256. "0" (and a null text) give 16 zero bytes.
void md5FromWideText(const char16_t* text, uint8_t digest[MD5_DIGEST_BYTES]);
