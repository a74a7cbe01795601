// The rule that places a mutex name in a kernel namespace.
#include <cwctype>

#include "platform/mutex.h"

namespace {

// The unit upper-cased by the C library, as the text utilities fold case; surrogates and units
// the library does not map pass unchanged.
char16_t upperUnit(char16_t unit) {
  unsigned long upper = static_cast<unsigned long>(std::towupper(static_cast<std::wint_t>(unit)));
  return upper <= 0xFFFFul ? static_cast<char16_t>(upper) : unit;
}

// Whether the upper-cased form of name begins with prefix (upper-case ASCII).
bool startsWithUpper(const char16_t* name, const char16_t* prefix) {
  for (; *prefix != 0; ++name, ++prefix) {
    if (*name == 0 || upperUnit(*name) != *prefix) return false;
  }
  return true;
}

}  // namespace

MutexNamespace classifyMutexName(const char16_t* name) {
  if (name == nullptr) return MutexNamespace::None;
  if (startsWithUpper(name, u"GLOBAL\\")) return MutexNamespace::Global;
  if (startsWithUpper(name, u"LOCAL\\")) return MutexNamespace::Local;
  for (const char16_t* p = name; *p != 0; ++p) {
    if (*p == u'\\') return MutexNamespace::Other;
  }
  return MutexNamespace::None;
}

std::u16string mutexKernelName(const char16_t* name) {
  if (name == nullptr) return std::u16string();
  if (classifyMutexName(name) != MutexNamespace::None) return std::u16string(name);
  return u"Global\\" + std::u16string(name);
}
