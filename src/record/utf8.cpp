// The store's UTF-8 conversion: unit by unit, surrogates encoded one by one as three bytes.
#include "base/utf8.h"

#include <cstring>

#include "record/stored_form.h"

size_t toUtf8(const char16_t* text, size_t units, uint8_t* out) {
  size_t n = 0;
  // Unit by unit: a surrogate is stored alone, in its three bytes.
  for (size_t i = 0; i < units; ++i) n += putUtf8(text[i], out + n);
  out[n] = 0;
  return n;
}

size_t toUtf8(const char16_t* text, size_t units, std::vector<uint8_t>& buffer) {
  if (buffer.size() < 6 * units + 1) buffer.resize(6 * units + 1, 0);
  return toUtf8(text, units, buffer.data());
}

// Number of leading one bits of a byte.
static unsigned leadingOnes(uint8_t b) {
  unsigned n = 0;
  while (n < 8 && (b & (0x80 >> n))) ++n;
  return n;
}

// True when none of the 8 bytes of word is zero or has its top bit set: a run of plain ASCII.
static bool isPlainAsciiWord(uint64_t word) {
  const uint64_t ones = 0x0101010101010101ull, tops = 0x8080808080808080ull;
  // With every top bit forced on, subtracting 1 per byte borrows nowhere and clears a byte's top
  // bit exactly when its low 7 bits are 0 (a zero byte, or 0x80 which the first test refuses).
  uint64_t nonZeroLow = ((word | tops) - ones) & tops;
  return (word & tops) == 0 && nonZeroLow == tops;
}

size_t fromUtf8(const uint8_t* bytes, size_t byteCount, char16_t* out, size_t maxUnits) {
  size_t written = 0;
  size_t i = 0;
  // Runs of plain ASCII (most file names) are widened 8 bytes at a time.
  while (i + 8 <= byteCount && written + 9 <= maxUnits) {
    uint64_t word = 0;
    std::memcpy(&word, bytes + i, 8);
    if (!isPlainAsciiWord(word)) break;
    for (size_t k = 0; k < 8; ++k) out[written + k] = char16_t(bytes[i + k]);
    i += 8;
    written += 8;
  }
  while (written + 1 < maxUnits && i < byteCount && bytes[i] != 0) {
    uint8_t lead = bytes[i];
    if (lead < 0x80) {  // the common case: a run of ASCII
      out[written++] = lead;
      ++i;
      continue;
    }
    unsigned ones = leadingOnes(lead);
    uint32_t unit;
    if (ones == 0) {
      unit = lead;
      i += 1;
    } else if (ones == 1) {
      // A stray continuation byte stands for its low 6 bits.
      unit = lead & 0x3F;
      i += 1;
    } else {
      size_t continuations = ones - 1;
      if (i + continuations >= byteCount) break;  // sequence cut off by the end of the value
      unit = ones < 8 ? uint32_t(lead & (0xFF >> (ones + 1))) : 0;
      for (size_t k = 1; k <= continuations; ++k) unit = (unit << 6) | (bytes[i + k] & 0x3F);
      i += continuations + 1;
    }
    out[written++] = char16_t(unit & 0xFFFF);
  }
  out[written] = 0;
  return written;
}
