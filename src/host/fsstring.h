// The host's String: an immutable narrow text with a UTF-16 view for charAt, as the host's
// configuration keys hand it out.
#pragma once

#include <string>

#include "host/host_api.h"

class FS_HOST_API String {
 public:
  String();
  // Copies text (narrow, taken as UTF-8 for the wide view); null gives the empty string.
  String(const char* text);  // NOLINT: implicit like the host's own class
  String(const String& other);
  String& operator=(const String& other);
  ~String();

  // The narrow text; never null.
  operator const char*() const { return narrow_.c_str(); }

  // Length in UTF-16 units of the wide view (for ASCII text, the number of bytes).
  int length() const;

  // The UTF-16 unit at index of the wide view; 0 when index is out of range.
  char16_t charAt(int index) const;

  // Compares with other unit by unit over the wide view: negative, 0 when equal, positive.
  // ignoreCase non-zero: each unit is first passed through the C library's towlower.
  int compareTo(const String& other, int ignoreCase) const;

 private:
  std::string narrow_;
  std::u16string wide_;
};
