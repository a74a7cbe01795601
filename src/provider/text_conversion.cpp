// Narrow/wide conversions at the provider's edge, through the platform seam.
#include "provider/text_conversion.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>

#include "base/text_basic.h"
#include "platform/platform.h"

// Both directions convert into a string first, turn a failed conversion into an empty text, and
// copy the result into a zeroed array whose spare elements terminate it.
char16_t* narrowToWide(const char* text) {
  if (text == nullptr) return nullptr;
  std::u16string wide;
  if (!currentPlatform().toWide(text, &wide)) wide.clear();
  size_t units = std::max(std::strlen(text) + 3, wide.size() + 1);
  char16_t* out = new (std::nothrow) char16_t[units]();
  if (out != nullptr) std::copy(wide.begin(), wide.end(), out);
  return out;
}

char* wideToNarrow(const char16_t* text) {
  if (text == nullptr) return nullptr;
  std::string narrow;
  if (!currentPlatform().toNarrow(text, &narrow)) narrow.clear();
  // The converted text can outgrow the source: ten units of three UTF-8 bytes each need max(13,
  // 31) = 31 bytes.
  size_t bytes = std::max(textLength(text) + 3, narrow.size() + 1);
  char* out = new (std::nothrow) char[bytes]();
  if (out != nullptr) std::copy(narrow.begin(), narrow.end(), out);
  return out;
}
