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

std::string wideToBytes(const std::u16string& text, bool surrogateBytes) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char16_t unit = text[i];
    if (isHighSurrogate(unit) && i + 1 < text.size() && isLowSurrogate(text[i + 1])) {
      appendUtf8(combineSurrogates(unit, text[i + 1]), &out);
      ++i;
    } else if (surrogateBytes && unit >= 0xDC80 && unit <= 0xDCFF) {
      out.push_back(static_cast<char>(unit - 0xDC00));
    } else {
      appendUtf8(unit, &out);
    }
  }
  return out;
}

std::string printedName(const std::u16string& name, bool windowsForm) {
  std::string bytes;
  if (!windowsForm && namesCarryBytes() && utf16ToUtf8(name, Utf8NameMapping::Name, &bytes)) return bytes;
  return wideToBytes(name, namesCarryBytes());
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

void PathPrinter::path(const std::u16string& directory, const std::u16string& name, std::string* out,
                       const std::string* nameBytes) {
  if (known_ && sameText(directory, directory_)) {
    if (prefix_.empty()) {
      *out = printedPath(directory, name, windowsForm_);
    } else {
      out->assign(prefix_);
      if (nameBytes != nullptr)
        out->append(*nameBytes);
      else
        out->append(printedName(name, windowsForm_));
    }
    return;
  }
  directory_ = directory;
  known_ = true;
  for (const Remembered& seen : remembered_) {
    if (sameText(seen.directory, directory)) {
      prefix_ = seen.prefix;
      return path(directory, name, out, nameBytes);
    }
  }
  *out = printedPath(directory, name, windowsForm_);
  // The directory printed alone, with the separator that joins it to a name; kept only when it
  // joins this first name to exactly the bytes of the whole path.
  prefix_ = printedPath(directory, std::u16string(), windowsForm_);
  char separator = (windowsForm_ || !namesCarryBytes()) ? '\\' : '/';
  if (prefix_.empty() || prefix_.back() != separator) prefix_ += separator;
  std::string name8 = nameBytes != nullptr ? *nameBytes : printedName(name, windowsForm_);
  if (out->size() != prefix_.size() + name8.size() || out->compare(0, prefix_.size(), prefix_) != 0 ||
      out->compare(prefix_.size(), std::string::npos, name8) != 0)
    prefix_.clear();
  if (remembered_.size() < REMEMBERED_DIRECTORIES) remembered_.emplace_back();
  Remembered& slot = remembered_[nextRemembered_ % remembered_.size()];
  ++nextRemembered_;
  slot.directory = directory;
  slot.prefix = prefix_;
}
