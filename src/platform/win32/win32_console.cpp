// The standard streams on Windows: a console is written in UTF-16, whatever its code page.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <string>

#include "base/console_text.h"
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
  std::u16string wide;
  consoleTextToUtf16(std::string(data, size), &wide, carry);
  return writeConsole(console, wide) ? size : 0;
}

bool standardOutputTakesColour() {
  HANDLE console = consoleOf(stdout);
  DWORD mode = 0;
  if (console == nullptr || !GetConsoleMode(console, &mode)) return false;
  return (mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0 ||
         SetConsoleMode(console, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0;
}
