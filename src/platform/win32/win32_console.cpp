// The standard streams on Windows: a console is written in UTF-16, whatever its code page.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <string>

#include "base/utf8.h"
#include "platform/console.h"

namespace {

// WriteConsoleW is given at most this many units at once: old consoles refuse writes past
// 64 KiB.
constexpr size_t CONSOLE_WRITE_UNITS = 8192;

// The console behind stream, or null when it writes to a file or pipe.
HANDLE consoleOf(FILE* stream) {
  int fd = _fileno(stream);
  if (fd < 0 || !_isatty(fd)) return nullptr;
  HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
  DWORD mode = 0;
  return handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode) ? handle : nullptr;
}

// The number of bytes of the UTF-8 sequence that lead begins; 0 for a byte that begins none.
size_t sequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

// Whether bytes[0..left) is the beginning of a sequence that more bytes may complete.
bool cutSequence(const unsigned char* bytes, size_t left) {
  size_t length = sequenceLength(bytes[0]);
  if (length <= left) return false;
  for (size_t i = 1; i < left; ++i)
    if ((bytes[i] & 0xC0) != 0x80) return false;
  return true;
}

void appendUnit(char32_t scalar, std::u16string* out) {
  if (scalar < 0x10000) {
    out->push_back(char16_t(scalar));
    return;
  }
  out->push_back(char16_t(0xD800 + ((scalar - 0x10000) >> 10)));
  out->push_back(char16_t(0xDC00 + ((scalar - 0x10000) & 0x3FF)));
}

// Decodes text into *wide; a cut sequence at its end stays in *carry for the next call.
void decodeForConsole(const std::string& text, std::u16string* wide, std::string* carry) {
  const unsigned char* bytes = reinterpret_cast<const unsigned char*>(text.data());
  carry->clear();
  for (size_t at = 0; at < text.size();) {
    char32_t scalar = 0;
    size_t length = decodeUtf8(bytes + at, text.size() - at, &scalar);
    if (length > 0) {
      appendUnit(scalar, wide);
      at += length;
    } else if (cutSequence(bytes + at, text.size() - at)) {
      carry->assign(text, at, std::string::npos);
      return;
    } else if (text.size() - at >= 3 && bytes[at] == 0xED && (bytes[at + 1] & 0xE0) == 0xA0 &&
               (bytes[at + 2] & 0xC0) == 0x80) {
      // The generalized form of a surrogate, as the program writes an unpaired one.
      wide->push_back(char16_t(0xD000 | ((bytes[at + 1] & 0x3F) << 6) | (bytes[at + 2] & 0x3F)));
      at += 3;
    } else {
      wide->push_back(u'\xFFFD');
      ++at;
    }
  }
}

bool writeConsole(HANDLE console, const std::u16string& wide) {
  for (size_t at = 0; at < wide.size();) {
    DWORD units = DWORD(wide.size() - at < CONSOLE_WRITE_UNITS ? wide.size() - at : CONSOLE_WRITE_UNITS);
    DWORD written = 0;
    if (!WriteConsoleW(console, reinterpret_cast<const wchar_t*>(wide.data() + at), units, &written,
                       nullptr) ||
        written == 0)
      return false;
    at += written;
  }
  return true;
}

}  // namespace

bool standardErrorIsTerminal() {
  return _isatty(_fileno(stderr)) != 0;
}

bool standardOutputIsTerminal() {
  return _isatty(_fileno(stdout)) != 0;
}

void setStandardOutputBinary() {
  std::fflush(stdout);
  _setmode(_fileno(stdout), _O_BINARY);
}

size_t writeStandardText(FILE* stream, const char* data, size_t size) {
  // What each standard stream's last call left of a cut sequence.
  static std::string outCarry, errCarry;
  std::string* carry = stream == stdout ? &outCarry : (stream == stderr ? &errCarry : nullptr);
  HANDLE console = carry != nullptr ? consoleOf(stream) : nullptr;
  if (console == nullptr) return std::fwrite(data, 1, size, stream);
  std::fflush(stream);  // what the C runtime holds comes first
  std::string text = *carry + std::string(data, size);
  std::u16string wide;
  decodeForConsole(text, &wide, carry);
  return writeConsole(console, wide) ? size : 0;
}

bool standardOutputTakesColour() {
  HANDLE console = consoleOf(stdout);
  DWORD mode = 0;
  if (console == nullptr || !GetConsoleMode(console, &mode)) return false;
  return (mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0 ||
         SetConsoleMode(console, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0;
}
