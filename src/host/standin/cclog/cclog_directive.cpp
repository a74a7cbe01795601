// Parsing one directive of the host logger's formats.
#include "host/standin/cclog/cclog_directive.h"

#include <cstring>

namespace {

// Reads digits at *p, or marks a '*' in *fromArgument; answers -1 when there are neither.
int readNumber(const char** p, bool* fromArgument) {
  if (**p == '*') {
    ++*p;
    *fromArgument = true;
    return -1;
  }
  if (**p < '0' || **p > '9') return -1;
  long v = 0;
  while (**p >= '0' && **p <= '9') {
    if (v < 100000) v = v * 10 + (**p - '0');
    ++*p;
  }
  return static_cast<int>(v);
}

CcLogLength readLength(const char** p) {
  const char* s = *p;
  CcLogLength len = CcLogLength::None;
  size_t n = 0;
  if (s[0] == 'h' && s[1] == 'h')
    len = CcLogLength::HH, n = 2;
  else if (s[0] == 'h')
    len = CcLogLength::H, n = 1;
  else if (s[0] == 'l' && s[1] == 'l')
    len = CcLogLength::LL, n = 2;
  else if (s[0] == 'l')
    len = CcLogLength::L, n = 1;
  else if (s[0] == 'L')
    len = CcLogLength::BigL, n = 1;
  else if (s[0] == 'z')
    len = CcLogLength::Z, n = 1;
  else if (s[0] == 'j')
    len = CcLogLength::J, n = 1;
  else if (s[0] == 't')
    len = CcLogLength::T, n = 1;
  else if (s[0] == 'w')
    len = CcLogLength::W, n = 1;
  else if (s[0] == 'I' && s[1] == '6' && s[2] == '4')
    len = CcLogLength::LL, n = 3;
  else if (s[0] == 'I' && s[1] == '3' && s[2] == '2')
    len = CcLogLength::None, n = 3;
  else if (s[0] == 'I')
    len = CcLogLength::Z, n = 1;
  *p = s + n;
  return len;
}

}  // namespace

bool parseCcLogDirective(const char** p, CcLogDirective* d) {
  while (**p != 0 && std::strchr("-+ #0", **p) != nullptr) d->flags.push_back(*(*p)++);
  d->width = readNumber(p, &d->widthArgument);
  if (**p == '.') {
    ++*p;
    d->precision = readNumber(p, &d->precisionArgument);
    if (!d->precisionArgument && d->precision < 0) d->precision = 0;  // "." alone means zero
  }
  d->length = readLength(p);
  if (**p == 0 || std::strchr("diuoxXcspfFeEgGaAnSC%", **p) == nullptr) return false;
  d->conv = *(*p)++;
  return true;
}

void setCcLogWidthArgument(CcLogDirective* d, int width) {
  if (width < 0) {
    d->flags.push_back('-');
    width = width == -2147483647 - 1 ? 0 : -width;
  }
  d->width = width;
}

void setCcLogPrecisionArgument(CcLogDirective* d, int precision) {
  d->precision = precision < 0 ? -1 : precision;
}
