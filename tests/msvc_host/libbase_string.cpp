// libbase.dll: the String class, with the guard words that tell damage to the room a user gives it.
#include "host_monitor.h"
#include "libbase.h"
#include "ucrt_declarations.h"
#include "win32_declarations.h"

namespace {

// Each guard is XORed with the object's address before it is stored, so a byte-for-byte copy at
// another address no longer matches.
constexpr uint64_t HEAD_GUARD = 0x48EAD5A1C0DE57A7ull;
constexpr uint64_t DEAD_GUARD = 0xDEADDEAD57A1DEADull;
constexpr uint64_t TAIL_GUARD = 0x7A11C0DE0BADF00Dull;

// For a fixed hash, different values give different results, and the reverse holds too, because
// the multiplier is odd and the shift-XOR can be undone. A change to just one of the mixed values
// therefore always changes the final word.
uint64_t mix(uint64_t hash, uint64_t value) {
  hash ^= value;
  hash *= 0x100000001B3ull;
  return hash ^ (hash >> 29);
}

// Never returns null: the process ends with status 90 instead, so callers use the block unchecked.
void* allocate(size_t size) {
  void* block = HeapAlloc(GetProcessHeap(), 0, size);
  if (block == nullptr) {
    monitorFail("libbase ran out of memory for a String of %zu bytes", size);
    ExitProcess(90);
  }
  return block;
}

}  // namespace

String::String(const char* text) {
  monitorHostCall("String::String(const char*)");
  uintptr_t self = uintptr_t(this);
  if (self % 16 != 0) {
    monitorFail(
        "a String was built at %p, which is not 16-aligned: the room for a String must be (during %s)", this,
        monitorCurrentCall());
  }
  const char* source = text != nullptr ? text : "";
  size_t bytes = strlen(source);
  narrow_ = static_cast<char*>(allocate(bytes + 1));
  memcpy(narrow_, source, bytes + 1);
  // The explicit byte count leaves the terminator out of units, hence the extra wide character
  // allocated below and the zero stored by hand. An empty text skips the call, which rejects a
  // length of 0.
  int units = bytes == 0 ? 0 : MultiByteToWideChar(CP_ACP, 0, source, int(bytes), nullptr, 0);
  wide_ = static_cast<wchar_t*>(allocate((size_t(units) + 1) * sizeof(wchar_t)));
  if (units > 0) MultiByteToWideChar(CP_ACP, 0, source, int(bytes), wide_, units);
  wide_[units] = 0;
  length_ = units;
  narrowBytes_ = uint32_t(bytes);
  head_ = HEAD_GUARD ^ self;
  for (int i = 0; i < TAIL_WORDS; ++i) tail_[i] = TAIL_GUARD ^ self ^ uint64_t(i);
  // Must follow the assignments to both pointers and both lengths, since checkWord reads them.
  check_ = checkWord();
  monitorStringBuilt();
}

String::~String() {
  uintptr_t self = uintptr_t(this);
  // Tested ahead of intact so that a second destruction gets its own message and the buffers are
  // not freed twice.
  if (head_ == (DEAD_GUARD ^ self)) {
    monitorHostCall("String::~String");
    monitorFail("the String at %p was destroyed a second time (during %s)", this, monitorCurrentCall());
    return;
  }
  if (!intact("String::~String")) return;  // damaged: its pointers cannot be trusted, so nothing is freed
  HeapFree(GetProcessHeap(), 0, narrow_);
  HeapFree(GetProcessHeap(), 0, wide_);
  narrow_ = nullptr;
  wide_ = nullptr;
  // The address stays mixed in, so a later member call at this same place is told as use after
  // destruction, not as damage.
  head_ = DEAD_GUARD ^ self;
  monitorStringDestroyed();
}

String::operator const char*() const {
  // A damaged or destroyed object yields an empty literal, which keeps the promise of never
  // returning null.
  return intact("String::operator const char*") ? narrow_ : "";
}

int String::length() const {
  return intact("String::length") ? length_ : 0;
}

wchar_t String::charAt(int index) const {
  if (!intact("String::charAt")) return 0;
  return index >= 0 && index < length_ ? wide_[index] : 0;
}

int String::compareTo(const String& other, int ignoreCase) const {
  if (!intact("String::compareTo") || !other.intact("String::compareTo (its argument)")) return 0;
  // CompareStringOrdinal answers 1, 2 or 3 for less, equal or greater; subtracting CSTR_EQUAL (2)
  // turns these into -1, 0 or 1.
  if (ignoreCase != 0)
    return CompareStringOrdinal(wide_, length_, other.wide_, other.length_, 1) - CSTR_EQUAL;
  for (int i = 0;; ++i) {
    // Reached when one text is a prefix of the other: "ab" against "abc" stops at i = 2 and gives
    // -1 + 0 = -1, while equal texts give 0 + 0.
    if (i == length_ || i == other.length_) return (i < other.length_ ? -1 : 0) + (i < length_ ? 1 : 0);
    if (wide_[i] != other.wide_[i]) return wide_[i] < other.wide_[i] ? -1 : 1;
  }
}

// Runs before a member touches the buffers, and reports the first problem found: destroyed, then
// guards, then data. On false the caller must not follow the pointers.
bool String::intact(const char* member) const {
  monitorHostCall(member);
  uintptr_t self = uintptr_t(this);
  if (head_ == (DEAD_GUARD ^ self)) {
    monitorFail("%s was called on the String at %p after it was destroyed (during %s)", member, this,
                monitorCurrentCall());
    return false;
  }
  bool guarded = head_ == (HEAD_GUARD ^ self);
  for (int i = 0; i < TAIL_WORDS; ++i) guarded = guarded && tail_[i] == (TAIL_GUARD ^ self ^ uint64_t(i));
  if (!guarded) {
    monitorFail(
        "%s found the String at %p damaged: its guard words changed (its room was written over or is smaller "
        "than the String, or its bytes were moved from where it was built) (during %s)",
        member, this, monitorCurrentCall());
    return false;
  }
  // Comes after the guards, so a mismatch here means the fields between them changed.
  if (check_ != checkWord()) {
    monitorFail("%s found the String at %p damaged: its data was written over (during %s)", member, this,
                monitorCurrentCall());
    return false;
  }
  return true;
}

// Covers the object's address, pointers and lengths, not the characters in the buffers. Any member
// that changed one of these fields would have to store check_ again.
uint64_t String::checkWord() const {
  uint64_t hash = mix(0xCBF29CE484222325ull, uintptr_t(this));
  hash = mix(hash, uintptr_t(narrow_));
  hash = mix(hash, uintptr_t(wide_));
  // Length 3 with 3 narrow bytes packs to 0x0000000300000003; the cast to uint32_t keeps a
  // negative length from being sign-extended.
  return mix(hash, (uint64_t(uint32_t(length_)) << 32) | narrowBytes_);
}
