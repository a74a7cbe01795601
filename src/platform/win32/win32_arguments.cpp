// The command line on Windows: the wide command line, carried as UTF-8 inside the program, so
// that an argument is never squeezed through the ANSI code page.
#include <windows.h>
// After windows.h:
#include <shellapi.h>

#include "base/utf8.h"
#include "platform/arguments.h"
#include "platform/platform.h"
#include "platform/win32/win32_text.h"

namespace {

// UTF-8 of wide text; a unit of an unpaired surrogate in the generalized three-byte form, so
// that every wide text survives the way back.
std::string utf8Of(const std::u16string& wide) {
  std::string out;
  for (size_t i = 0; i < wide.size(); ++i) {
    char16_t unit = wide[i];
    if (isHighSurrogate(unit) && i + 1 < wide.size() && isLowSurrogate(wide[i + 1])) {
      appendUtf8(combineSurrogates(unit, wide[i + 1]), &out);
      ++i;
    } else {
      appendUtf8(unit, &out);
    }
  }
  return out;
}

// The generalized form of a surrogate (ED A0..BF 80..BF) at bytes: its unit, or 0.
char16_t generalizedSurrogate(const unsigned char* bytes, size_t left) {
  if (left < 3 || bytes[0] != 0xED || bytes[1] < 0xA0 || bytes[1] > 0xBF || (bytes[2] & 0xC0) != 0x80)
    return 0;
  return char16_t(0xD000 | ((bytes[1] & 0x3F) << 6) | (bytes[2] & 0x3F));
}

}  // namespace

std::vector<std::string> commandLineArguments(int argc, char** argv) {
  int count = 0;
  LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::string> arguments;
  if (wide == nullptr) {
    for (int i = 0; i < argc; ++i) arguments.push_back(argv[i] != nullptr ? argv[i] : "");
    return arguments;
  }
  for (int i = 0; i < count; ++i) arguments.push_back(utf8Of(asUtf16(wide[i])));
  LocalFree(wide);
  return arguments;
}

bool argumentToWide(const std::string& text, std::u16string* wide) {
  const unsigned char* bytes = reinterpret_cast<const unsigned char*>(text.data());
  std::u16string out;
  for (size_t at = 0; at < text.size();) {
    char32_t scalar = 0;
    size_t length = decodeUtf8(bytes + at, text.size() - at, &scalar);
    if (length > 0) {
      if (scalar >= 0x10000) {
        out.push_back(char16_t(0xD800 + ((scalar - 0x10000) >> 10)));
        out.push_back(char16_t(0xDC00 + ((scalar - 0x10000) & 0x3FF)));
      } else {
        out.push_back(char16_t(scalar));
      }
      at += length;
      continue;
    }
    char16_t surrogate = generalizedSurrogate(bytes + at, text.size() - at);
    if (surrogate == 0) return false;
    out.push_back(surrogate);
    at += 3;
  }
  *wide = out;
  return true;
}

bool argumentFromWide(const std::u16string& wide, std::string* text) {
  *text = utf8Of(wide);
  return true;
}

bool argumentPath(const std::string& text, std::u16string* path) {
  std::u16string wide;
  char16_t absolute[FS_MAX_PATH];
  if (path == nullptr || !argumentToWide(text, &wide) ||
      !systemPlatform().fullPath(wide.c_str(), absolute, FS_MAX_PATH))
    return false;
  *path = absolute;
  return true;
}

bool argumentName(const std::string& text, std::u16string* name) {
  return name != nullptr && argumentToWide(text, name);
}

bool argumentToSystemNarrow(const std::string& text, std::string* narrow) {
  std::u16string wide;
  std::string converted;
  if (!argumentToWide(text, &wide) || !systemPlatform().toNarrow(wide.c_str(), &converted)) return false;
  // The code page's best fit for a letter it lacks would name another file: only a text that
  // comes back whole is the same path.
  std::u16string back;
  if (!systemPlatform().toWide(converted.c_str(), &back) || back != wide) return false;
  *narrow = converted;
  return true;
}
