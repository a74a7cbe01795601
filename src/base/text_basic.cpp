// Length, copy, search, replacement and composition of null-terminated UTF-16 texts.
#include "base/text_basic.h"

#include <cstdlib>
#include <cstring>

// Measures, copies, searches and edits zero-terminated UTF-16 texts with no state kept between
// calls. The copying and composing functions measure with textLength first, then move whole
// blocks, so the terminator travels with the last block. Functions that can run out of room
// compare sizes before writing anything, which leaves the target intact on failure.
size_t textLength(const char16_t* text) {
  if (text == nullptr) return 0;
  const char16_t* p = text;
  while (*p != 0) ++p;
  return static_cast<size_t>(p - text);
}

char16_t* textCopy(char16_t* destination, const char16_t* source) {
  std::memcpy(destination, source, (textLength(source) + 1) * sizeof(char16_t));
  return destination;
}

bool textCopyN(char16_t* destination, size_t destinationUnits, const char16_t* source) {
  if (destination == nullptr || source == nullptr) return false;
  size_t length = textLength(source);
  if (length + 1 > destinationUnits) return false;
  std::memcpy(destination, source, (length + 1) * sizeof(char16_t));
  return true;
}

bool hasWildcard(const char16_t* text) {
  if (text == nullptr) return false;
  // One loop serves both wildcards, so the scan ends at the first of either.
  for (; *text != 0; ++text) {
    if (*text == u'*' || *text == u'?') return true;
  }
  return false;
}

char16_t* joinPath(const char16_t* directory, const char16_t* name, const char16_t* suffix) {
  if (directory == nullptr || name == nullptr || suffix == nullptr) return nullptr;
  size_t dirLength = textLength(directory);
  size_t nameLength = textLength(name);
  size_t suffixLength = textLength(suffix);
  // An empty directory also gets a separator, and testing its length first keeps the index from
  // going below zero.
  bool addSeparator = dirLength == 0 || directory[dirLength - 1] != u'\\';
  // The final 1 is the terminator: "C:" with "a" and an empty suffix needs 2 + 1 + 1 + 0 + 1 = 5
  // units.
  size_t total = dirLength + (addSeparator ? 1 : 0) + nameLength + suffixLength + 1;
  char16_t* joined = static_cast<char16_t*>(std::malloc(total * sizeof(char16_t)));
  if (joined == nullptr) return nullptr;
  char16_t* out = joined;
  std::memcpy(out, directory, dirLength * sizeof(char16_t));
  out += dirLength;
  if (addSeparator) *out++ = u'\\';
  std::memcpy(out, name, nameLength * sizeof(char16_t));
  out += nameLength;
  std::memcpy(out, suffix, (suffixLength + 1) * sizeof(char16_t));
  return joined;
}

const char16_t* findSubstring(const char16_t* text, const char16_t* part) {
  if (*part == 0) return text;
  for (; *text != 0; ++text) {
    const char16_t* t = text;
    const char16_t* p = part;
    while (*p != 0 && *t == *p) {
      ++t;
      ++p;
    }
    if (*p == 0) return text;
    if (*t == 0) return nullptr;  // the rest of the text is shorter than part
  }
  return nullptr;
}

char16_t* findSubstring(char16_t* text, const char16_t* part) {
  return const_cast<char16_t*>(findSubstring(static_cast<const char16_t*>(text), part));
}

void replaceChar(char16_t* text, char16_t from, char16_t to) {
  if (text == nullptr) return;
  for (; *text != 0; ++text) {
    if (*text == from) *text = to;
  }
}

const char16_t* findCharInRange(const char16_t* first, const char16_t* last, char16_t unit) {
  if (first == nullptr || last == nullptr) return nullptr;
  // A zero unit does not stop this scan, so everything up to and including last must be readable.
  for (const char16_t* p = first; p <= last; ++p) {
    if (*p == unit) return p;
  }
  return nullptr;
}

bool prependText(const char16_t* prefix, char16_t* buffer, size_t sizeInUnits) {
  size_t prefixLength = textLength(prefix);
  size_t bufferLength = textLength(buffer);
  if (prefixLength + bufferLength + 2 > sizeInUnits) return false;
  // The old text moves first, terminator included, because the prefix then overwrites its place;
  // the two ranges may overlap, hence memmove.
  std::memmove(buffer + prefixLength, buffer, (bufferLength + 1) * sizeof(char16_t));
  std::memcpy(buffer, prefix, prefixLength * sizeof(char16_t));
  return true;
}
