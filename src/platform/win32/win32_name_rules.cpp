// The windows build's name rules: the system's upper-case table, on every volume.
#include <windows.h>

#include "platform/name_rules.h"
#include "platform/system_platform.h"

// ntdll's one-unit form of the upper-case table (mingw-w64's headers leave it out).
extern "C" WCHAR NTAPI RtlUpcaseUnicodeChar(WCHAR unit);

namespace {

char16_t systemUpcase(char16_t unit) {
  return static_cast<char16_t>(RtlUpcaseUnicodeChar(static_cast<WCHAR>(unit)));
}

}  // namespace

NameRule defaultNameRule() {
  return systemNameFold();
}

NameRule systemNameFold() {
  return NameRule::folding(systemUpcase);
}

// Windows compares names without case on every volume (a directory made case-sensitive on
// purpose is not told apart).
NameRule SystemPlatform::nameRule(const char16_t* root) {
  (void)root;
  return systemNameFold();
}
