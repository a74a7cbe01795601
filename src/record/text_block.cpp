// Copies of wide texts in the host's memory blocks.
#include "record/text_block.h"

#include <cstring>

#include "base/text_basic.h"
#include "host/zytm.h"

char16_t* duplicateText(const char16_t* text) {
  if (text == nullptr) return nullptr;
  size_t bytes = (textLength(text) + 1) * sizeof(char16_t);
  char16_t* copy = static_cast<char16_t*>(zytm_malloc(bytes));
  if (copy != nullptr) std::memcpy(copy, text, bytes);
  return copy;
}
