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
bool sameText(std::u16string_view a, const std::u16string& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(char16_t)) == 0;
}

// Whether this build's names carry bytes that are not UTF-8 as U+DC80..U+DCFF.
bool namesCarryBytes() {
  return !platformIsWindows();
}

// Copies text into *out as bytes when every unit is ASCII, which every form prints as itself;
// false (nothing written) otherwise. One pass without an early exit, which the compiler widens.
bool asciiBytes(std::u16string_view text, std::string* out) {
  char16_t high = 0;
  for (char16_t unit : text) high |= unit;
  if (high >= 0x80) return false;
  out->resize(text.size());
  char* bytes = &(*out)[0];
  for (size_t i = 0; i < text.size(); ++i) bytes[i] = static_cast<char>(text[i]);
  return true;
}

}  // namespace

void wideToBytes(std::u16string_view text, bool surrogateBytes, std::string* out) {
  if (asciiBytes(text, out)) return;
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

void printedName(std::u16string_view name, bool windowsForm, std::string* out) {
  if (asciiBytes(name, out)) return;
  if (!windowsForm && namesCarryBytes() && utf16ToUtf8(std::u16string(name), Utf8NameMapping::Name, out))
    return;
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

bool PathPrinter::joins(std::u16string_view name) const {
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

const PathPrinter::Remembered* PathPrinter::rememberedAs(const std::u16string& directory,
                                                         size_t length) const {
  for (const Remembered& seen : remembered_) {
    if (seen.directory.size() == length &&
        std::memcmp(seen.directory.data(), directory.data(), length * sizeof(char16_t)) == 0)
      return &seen;
  }
  return nullptr;
}

void PathPrinter::remember(const std::u16string& directory, size_t length, const std::string& prefix) {
  if (remembered_.size() < REMEMBERED_DIRECTORIES) remembered_.emplace_back();
  Remembered& slot = remembered_[nextRemembered_ % remembered_.size()];
  ++nextRemembered_;
  slot.directory.assign(directory, 0, length);
  slot.prefix = prefix;
}

size_t PathPrinter::parentLength(const std::u16string& directory) {
  // Only the machine's own form is worth it: the provider's form is converted unit by unit.
  if (windowsForm_ || !namesCarryBytes() || directory.size() < 3 || directory.back() != u'\\') return 0;
  size_t cut = directory.rfind(u'\\', directory.size() - 2);
  if (cut == std::u16string::npos) return 0;
  lastName_.assign(directory, cut + 1, directory.size() - cut - 2);
  if (!joins(lastName_)) return 0;
  printedName(lastName_, windowsForm_, &nameScratch_);
  return cut + 1;
}

void PathPrinter::enter(const std::u16string& directory) {
  directory_ = directory;
  known_ = true;
  if (const Remembered* seen = rememberedAs(directory, directory.size())) {
    prefix_ = seen->prefix;
    return;
  }
  // The native form is made component by component, so a directory one plain name below a
  // remembered one is that one's prefix, the name and a separator: the directories of a tree
  // are converted whole only where the walk enters it.
  size_t parent = parentLength(directory);
  const Remembered* above = parent != 0 ? rememberedAs(directory, parent) : nullptr;
  if (above && !above->prefix.empty()) {
    prefix_.assign(above->prefix);
    prefix_.append(nameScratch_);
    prefix_.push_back('/');
  } else {
    prefix_ = prefixOf(directory);
    // The parent's prefix is this one without its last name: remembered for the siblings.
    size_t tail = nameScratch_.size() + 1;
    if (parent != 0 && !above && prefix_.size() > tail &&
        prefix_.compare(prefix_.size() - tail, nameScratch_.size(), nameScratch_) == 0)
      remember(directory, parent, prefix_.substr(0, prefix_.size() - tail));
  }
  remember(directory, directory.size(), prefix_);
}

void PathPrinter::path(std::u16string_view directory, std::u16string_view name, std::string* out,
                       const std::string* nameBytes) {
  if (!known_ || !sameText(directory, directory_)) enter(std::u16string(directory));
  if (prefix_.empty() || !joins(name)) {
    *out = printedPath(std::u16string(directory), std::u16string(name), windowsForm_);
    return;
  }
  if (!nameBytes) {
    printedName(name, windowsForm_, &nameScratch_);
    nameBytes = &nameScratch_;
  }
  out->assign(prefix_);
  out->append(*nameBytes);
}
