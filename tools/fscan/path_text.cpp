// Printed bytes of reported paths, and their JSON-safe form.
#include "path_text.h"

#include <cstdint>
#include <cstring>

#include "base/utf8.h"
#include "platform/platform.h"
#include "platform/utf8_text.h"

namespace {

// a == b, by whole blocks of memory: directories of one tree share long beginnings, which a unit
// by unit comparison walks again for every file.
bool sameText(const std::u16string& a, const std::u16string& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(char16_t)) == 0;
}

// Whether this build's names carry bytes that are not UTF-8 as U+DC80..U+DCFF.
bool namesCarryBytes() {
  return !platformIsWindows();
}

}  // namespace

void wideToBytes(const std::u16string& text, bool surrogateBytes, std::string* out) {
  out->clear();
  out->reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char16_t unit = text[i];
    if (unit < 0x80) {
      out->push_back(static_cast<char>(unit));
    } else if (isHighSurrogate(unit) && i + 1 < text.size() && isLowSurrogate(text[i + 1])) {
      appendUtf8(combineSurrogates(unit, text[i + 1]), out);
      ++i;
    } else if (surrogateBytes && unit >= 0xDC80 && unit <= 0xDCFF) {
      out->push_back(static_cast<char>(unit - 0xDC00));
    } else {
      appendUtf8(unit, out);
    }
  }
}

std::string wideToBytes(const std::u16string& text, bool surrogateBytes) {
  std::string out;
  wideToBytes(text, surrogateBytes, &out);
  return out;
}

void printedName(const std::u16string& name, bool windowsForm, std::string* out) {
  if (!windowsForm && namesCarryBytes() && utf16ToUtf8(name, Utf8NameMapping::Name, out)) return;
  wideToBytes(name, namesCarryBytes(), out);
}

std::string printedName(const std::u16string& name, bool windowsForm) {
  std::string bytes;
  printedName(name, windowsForm, &bytes);
  return bytes;
}

std::string printedPath(const std::u16string& directory, const std::u16string& name, bool windowsForm) {
  std::u16string full = directory + name;
  std::string bytes;
  if (!windowsForm && namesCarryBytes() && currentPlatform().nativePath(full.c_str(), &bytes)) return bytes;
  return wideToBytes(full, namesCarryBytes());
}

bool isUtf8(const std::string& bytes) {
  std::u16string wide = utf8ToUtf16(bytes, Utf8NameMapping::None);
  for (size_t i = 0; i < wide.size(); ++i) {
    if (isHighSurrogate(wide[i])) {
      ++i;  // a decoded pair: its low half is not an escaped byte
    } else if (isLowSurrogate(wide[i])) {
      return false;
    }
  }
  return true;
}

std::string displayUtf8(const std::string& bytes) {
  std::u16string wide = utf8ToUtf16(bytes, Utf8NameMapping::None);
  for (size_t i = 0; i < wide.size(); ++i) {
    if (isHighSurrogate(wide[i])) {
      ++i;
    } else if (isLowSurrogate(wide[i])) {
      wide[i] = 0xFFFD;
    }
  }
  return wideToBytes(wide, false);
}

std::string hexBytes(const std::string& bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (char c : bytes) {
    unsigned char b = static_cast<unsigned char>(c);
    out.push_back(digits[b >> 4]);
    out.push_back(digits[b & 0xF]);
  }
  return out;
}

std::string PathPrinter::path(const std::u16string& directory, const std::u16string& name) {
  std::string out;
  path(directory, name, &out);
  return out;
}

std::string PathPrinter::prefixOf(const std::u16string& directory) const {
  // The provider's directories end in a backslash; a name joins only such a directory.
  if (directory.empty() || directory.back() != u'\\') return std::string();
  if (windowsForm_ || !namesCarryBytes()) return wideToBytes(directory, namesCarryBytes());
  std::string native;
  if (!currentPlatform().nativePath(directory.c_str(), &native) || native.empty()) return std::string();
  if (native.back() != '/') native += '/';
  return native;
}

bool PathPrinter::joins(const std::u16string& name) const {
  // A name is one more component of the native path when it is one plain component (no
  // separator, neither "." nor "..") that converts as a name; the provider's own form is joined
  // unit by unit.
  if (name.empty() || name == u"." || name == u"..") return false;
  bool native = !windowsForm_ && namesCarryBytes();
  for (size_t i = 0; i < name.size(); ++i) {
    char16_t unit = name[i];
    if (unit == u'\\' || unit == u'/') return false;
    if (!native || unit < 0xD800 || unit > 0xDFFF) continue;
    if (isHighSurrogate(unit) && i + 1 < name.size() && isLowSurrogate(name[i + 1])) {
      ++i;
    } else if (unit < 0xDC80 || unit > 0xDCFF) {
      return false;  // no byte stands for it: the name has no native form
    }
  }
  return true;
}

void PathPrinter::enter(const std::u16string& directory) {
  directory_ = directory;
  known_ = true;
  for (const Remembered& seen : remembered_) {
    if (sameText(seen.directory, directory)) {
      prefix_ = seen.prefix;
      return;
    }
  }
  prefix_ = prefixOf(directory);
  if (remembered_.size() < REMEMBERED_DIRECTORIES) remembered_.emplace_back();
  Remembered& slot = remembered_[nextRemembered_ % remembered_.size()];
  ++nextRemembered_;
  slot.directory = directory;
  slot.prefix = prefix_;
}

void PathPrinter::path(const std::u16string& directory, const std::u16string& name, std::string* out,
                       const std::string* nameBytes) {
  if (!known_ || !sameText(directory, directory_)) enter(directory);
  if (prefix_.empty() || !joins(name)) {
    *out = printedPath(directory, name, windowsForm_);
    return;
  }
  if (!nameBytes) {
    printedName(name, windowsForm_, &nameScratch_);
    nameBytes = &nameScratch_;
  }
  out->assign(prefix_);
  out->append(*nameBytes);
}
