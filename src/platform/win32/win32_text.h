// The one place where the seam's char16_t text meets the API's wchar_t (the same UTF-16 bits).
#pragma once

#include <string>

static_assert(sizeof(wchar_t) == 2, "Windows wide text is UTF-16");

inline const wchar_t* asWide(const char16_t* text) {
  return reinterpret_cast<const wchar_t*>(text);
}
inline wchar_t* asWide(char16_t* text) {
  return reinterpret_cast<wchar_t*>(text);
}
inline const char16_t* asUtf16(const wchar_t* text) {
  return reinterpret_cast<const char16_t*>(text);
}
