// The host's String: an immutable narrow text with a UTF-16 view for charAt, kept in the room
// that every String has (host/fsstring.h).
#include "host/fsstring.h"

#include <cwctype>
#include <new>
#include <string>

#include "host/standin/cclog/calling_thread.h"
#include "host/standin/host_utf.h"

namespace {

// What a String holds, placed in its room.
struct StringState {
  std::string narrow;
  std::u16string wide;
};
static_assert(sizeof(StringState) <= String::ROOM, "a String's state fits its room");
static_assert(alignof(StringState) <= 16, "a String's room is aligned to 16");

const StringState& stateOf(const unsigned char* room) {
  return *std::launder(reinterpret_cast<const StringState*>(room));
}

}  // namespace

String::String(const char* text) {
  hostCallingThreadEntered("String::String");
  new (room_) StringState{text != nullptr ? text : "", hostUtf8ToUtf16(text)};
}

String::~String() {
  hostCallingThreadEntered("String::~String");
  std::launder(reinterpret_cast<StringState*>(room_))->~StringState();
}

String::operator const char*() const {
  hostCallingThreadEntered("String::operator const char*");
  return stateOf(room_).narrow.c_str();
}

int String::length() const {
  hostCallingThreadEntered("String::length");
  return static_cast<int>(stateOf(room_).wide.size());
}

wchar_t String::charAt(int index) const {
  hostCallingThreadEntered("String::charAt");
  const std::u16string& wide = stateOf(room_).wide;
  if (index < 0 || static_cast<size_t>(index) >= wide.size()) return 0;
  return static_cast<wchar_t>(wide[static_cast<size_t>(index)]);
}

int String::compareTo(const String& other, int ignoreCase) const {
  hostCallingThreadEntered("String::compareTo");
  const std::u16string& a = stateOf(room_).wide;
  const std::u16string& b = stateOf(other.room_).wide;
  size_t n = a.size() < b.size() ? a.size() : b.size();
  for (size_t i = 0; i < n; ++i) {
    wint_t x = a[i];
    wint_t y = b[i];
    if (ignoreCase != 0) {
      x = std::towlower(x);
      y = std::towlower(y);
    }
    if (x != y) return x < y ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}
