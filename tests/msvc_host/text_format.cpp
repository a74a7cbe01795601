// The test host's printf formatting over the UCRT's formatter.
#include "text_format.h"

#include "ucrt_declarations.h"

namespace {

// The UTF-8 locale, made on first use. Two threads may both make one; the loser's stays unused.
void* utf8Locale() {
  static void* locale = nullptr;  // zero-initialised, so no run-time construction is needed
  void* current = __atomic_load_n(&locale, __ATOMIC_ACQUIRE);
  if (current != nullptr) return current;
  void* made = _create_locale(UCRT_LC_ALL, ".UTF8");
  void* expected = nullptr;
  if (!__atomic_compare_exchange_n(&locale, &expected, made, false, __ATOMIC_ACQ_REL, __ATOMIC_ACQUIRE))
    return expected;
  return made;
}

}  // namespace

int formatText(char* buffer, size_t size, const char* format, va_list arguments) {
  return __stdio_common_vsprintf(UCRT_PRINTF_STANDARD_SNPRINTF_BEHAVIOR, buffer, size, format, utf8Locale(),
                                 arguments);
}

char* formatNewText(const char* format, va_list arguments) {
  va_list again;
  va_copy(again, arguments);
  char probe[1];
  int needed = formatText(probe, sizeof probe, format, arguments);
  char* text = nullptr;
  if (needed >= 0) {
    text = new char[size_t(needed) + 1];
    formatText(text, size_t(needed) + 1, format, again);
  } else {
    static const char marker[] = "(could not be formatted) ";
    size_t length = strlen(format);
    text = new char[sizeof marker + length];
    memcpy(text, marker, sizeof marker - 1);
    memcpy(text + sizeof marker - 1, format, length + 1);
  }
  va_end(again);
  return text;
}
