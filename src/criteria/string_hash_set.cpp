// An open-addressing set of UTF-16 strings, the constant-time lookup behind pattern sets.
#include "criteria/string_hash_set.h"

#include <array>

#include "base/text_utils.h"

namespace {

// A 32-bit finaliser that mixes every input bit into every output bit (and is a bijection).
constexpr uint32_t mix32(uint32_t x) {
  x ^= x >> 16;
  x *= 0x7FEB352Du;
  x ^= x >> 15;
  x *= 0x846CA68Bu;
  x ^= x >> 16;
  return x;
}

constexpr std::array<uint32_t, 256> makeSpreadTable() {
  std::array<uint32_t, 256> table{};
  for (uint32_t i = 0; i < 256; ++i) table[i] = mix32(i + 0x9E3779B9u) & 0x3FFFFFFFu;
  return table;
}

constexpr std::array<uint32_t, 256> SPREAD_VALUES = makeSpreadTable();

constexpr bool allDistinct(const std::array<uint32_t, 256>& table) {
  for (size_t i = 0; i < table.size(); ++i)
    for (size_t j = i + 1; j < table.size(); ++j)
      if (table[i] == table[j]) return false;
  return true;
}
static_assert(allDistinct(SPREAD_VALUES), "the spreading values must be distinct");

}  // namespace

const std::array<uint32_t, 256> StringHashSet::SPREAD = SPREAD_VALUES;

uint32_t StringHashSet::hash(const char16_t* text, size_t length, bool caseSensitive) {
  uint32_t h = 0;
  if (caseSensitive) {
    for (size_t i = 0; i < length; ++i) h = SPREAD[text[i] & 0xFF] + 2 * h;
  } else {
    for (size_t i = 0; i < length; ++i) h = SPREAD[lowerUnit(text[i]) & 0xFF] + 2 * h;
  }
  return h;
}

bool StringHashSet::fill(const std::vector<const char16_t*>& strings, bool caseSensitive) {
  slots_.clear();
  strings_.clear();
  lengths_.clear();
  slotCount_ = 0;
  count_ = 0;
  mask_ = 0;
  caseSensitive_ = caseSensitive ? 1 : 0;
  if (strings.size() >= 0x10000000u) return false;  // slot indexes are 32-bit
  uint64_t slotCount = 16;
  while (slotCount <= 3 * uint64_t(strings.size())) slotCount *= 2;
  slots_.assign(size_t(slotCount), -1);
  strings_ = strings;
  lengths_.reserve(strings.size());
  uint32_t seed = uint32_t(strings.size());
  for (const char16_t* s : strings_) {
    size_t length = textLength(s);
    lengths_.push_back(length);
    seed = mix32(seed ^ hash(s, length, caseSensitive));
  }
  slotCount_ = slotCount;
  mask_ = uint32_t(slotCount - 1);
  // Any offset works: probing visits every slot. Deriving it from the strings keeps a set's
  // layout the same from run to run.
  probeOffset_ = mix32(seed) & mask_;
  // A string equal to one already in the set is not stored again: a list that repeats one
  // pattern a million times would otherwise grow one probe chain a million slots long.
  for (size_t i = 0; i < strings_.size(); ++i) {
    uint32_t h = hash(strings_[i], lengths_[i], caseSensitive);
    uint32_t slot = h & mask_;
    bool present = false;
    for (uint32_t j = 1; slots_[slot] != -1 && !present; ++j) {
      present = equalAt(slots_[slot], strings_[i], lengths_[i]);
      if (!present) slot = (h + probeOffset_ + j) & mask_;
    }
    if (present) continue;
    slots_[slot] = int32_t(i);
    ++count_;
  }
  return true;
}

bool StringHashSet::equalIgnoringCase(char16_t a, char16_t b) {
  return lowerUnit(a) == lowerUnit(b);
}

bool StringHashSet::contains(const char16_t* text, size_t length) const {
  if (slotCount_ == 0 || text == nullptr) return false;
  return containsHashed(text, length, hash(text, length, caseSensitive_ != 0));
}

bool StringHashSet::contains(const char16_t* text) const {
  return contains(text, textLength(text));
}
