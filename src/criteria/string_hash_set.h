// An open-addressing set of UTF-16 strings, the constant-time lookup behind pattern sets.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

class StringHashSet {
  static const std::array<uint32_t, 256> SPREAD;

 public:
  // The spreading value of one unit's low byte: 256 distinct values below 2^30.
  static uint32_t spread(unsigned lowByte) { return SPREAD[lowByte & 0xFF]; }
  // h = spread(c & 0xFF) + 2h over the length units at text (mod 2^32). In a case-insensitive
  // set every unit is lowered first, so that texts equal but for letter case meet in one slot.
  static uint32_t hash(const char16_t* text, size_t length, bool caseSensitive);

  // Builds the set over strings, which are not copied and must outlive the set; a string equal
  // to an earlier one is left out. The slot count starts at 16 and doubles while it is not
  // greater than three times the number of strings. False when memory runs out; the set is then
  // empty.
  bool fill(const std::vector<const char16_t*>& strings, bool caseSensitive);

  // True when the set holds a string equal to the length units at text: unit by unit after
  // lowering in a case-insensitive set, exactly otherwise.
  bool contains(const char16_t* text, size_t length) const;
  // The same for a null-terminated text.
  bool contains(const char16_t* text) const;
  // The same with the text's hash (hash(text, length, caseSensitive())) already known, as when a
  // caller hashes many suffixes or prefixes of one text incrementally.
  bool containsHashed(const char16_t* text, size_t length, uint32_t hash) const {
    if (slotCount_ == 0 || text == nullptr) return false;
    uint32_t slot = hash & mask_;
    for (uint32_t j = 1; slots_[slot] != -1; ++j) {
      if (equalAt(slots_[slot], text, length)) return true;
      slot = (hash + probeOffset_ + j) & mask_;
    }
    return false;
  }

  uint64_t slotCount() const { return slotCount_; }
  uint64_t size() const { return count_; }  // distinct strings held
  bool caseSensitive() const { return caseSensitive_ != 0; }

 private:
  bool equalAt(int32_t index, const char16_t* text, size_t length) const {
    if (lengths_[size_t(index)] != length) return false;
    const char16_t* s = strings_[size_t(index)];
    for (size_t i = 0; i < length; ++i)
      if (s[i] != text[i] && (caseSensitive_ || !equalIgnoringCase(s[i], text[i]))) return false;
    return true;
  }
  static bool equalIgnoringCase(char16_t a, char16_t b);

  std::vector<int32_t> slots_;  // indexes into strings_, -1 = empty
  uint32_t mask_ = 0;           // slotCount_ - 1
  uint32_t probeOffset_ = 0;    // where the probe sequence of a taken home slot starts
  uint64_t slotCount_ = 0;
  uint64_t count_ = 0;
  uint8_t caseSensitive_ = 0;
  std::vector<const char16_t*> strings_;  // not owned
  std::vector<size_t> lengths_;           // units of each string
};
