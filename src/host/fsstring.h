// The host's String, as the host's library libbase declares it: an immutable narrow text with a
// wide view for charAt, as the host's configuration keys hand it out. Its size and inner layout
// are the host's own: this declaration gives every String the plug-in makes or receives room of
// 256 bytes, aligned to 16, which the host's constructors fill, and the plug-in uses a String only
// through the members below (it never copies one).
#pragma once

#include "host/host_api.h"

class FS_HOST_API String {
 public:
  // Copies text (narrow); null gives the empty string.
  String(const char* text);  // NOLINT: implicit like the host's own class
  ~String();
  String(const String&) = delete;
  String& operator=(const String&) = delete;

  // The narrow text; never null.
  operator const char*() const;
  // Length in wide characters of the wide view (for ASCII text, the number of bytes).
  int length() const;
  // The wide character (a UTF-16 unit) at index of the wide view; 0 when index is out of range.
  wchar_t charAt(int index) const;
  // Compares with other character by character over the wide view: negative, 0 when equal,
  // positive. ignoreCase non-zero: letters compare without case.
  int compareTo(const String& other, int ignoreCase) const;

  // The room the host's String may fill: at least its real size.
  static constexpr unsigned ROOM = 256;

 private:
  alignas(16) unsigned char room_[ROOM];
};
