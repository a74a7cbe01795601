// The key of a cached root in the side files.
#include "sidefiles/root_key.h"

#include "sidefiles/fingerprint_text.h"

std::string rootKey(const char16_t* rootPath) {
  std::string key = fingerprintNarrow(rootPath);
  if (!key.empty() && (key.back() == '/' || key.back() == '\\')) key.pop_back();
  return key;
}
