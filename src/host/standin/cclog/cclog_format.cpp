// The host logger's printf-style formatter: %S and %ls (also %ws) take UTF-16 char16_t text
// and are written as UTF-8 on every build; all other conversions follow the C library.
//
// The C library is never handed a wide conversion (its %S/%ls mean wchar_t, which differs
// between builds). Each other directive is rebuilt as a small format with one argument, and
// integers are always passed as long long so that "l" (32-bit on Windows) and "z" need no
// support from the library.
#include "host/standin/cclog/cclog_format.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "host/standin/host_utf.h"

namespace {

// A va_list that helpers can advance (va_list itself may be an array type).
struct ArgList {
  va_list ap;
};

enum class Length { None, HH, H, L, LL, BigL, Z, J, T, W };

// One parsed directive.
struct Directive {
  std::string flags;
  int width = -1;      // -1: none
  int precision = -1;  // -1: none
  Length length = Length::None;
  char conv = 0;
  bool leftAlign() const { return flags.find('-') != std::string::npos; }
};

// Reads digits or '*' at *p; answers -1 when there are none.
int readNumber(const char** p, ArgList* args, bool* fromStar) {
  *fromStar = false;
  if (**p == '*') {
    ++*p;
    *fromStar = true;
    return va_arg(args->ap, int);
  }
  if (**p < '0' || **p > '9') return -1;
  long v = 0;
  while (**p >= '0' && **p <= '9') {
    if (v < 100000) v = v * 10 + (**p - '0');
    ++*p;
  }
  return static_cast<int>(v);
}

Length readLength(const char** p) {
  const char* s = *p;
  Length len = Length::None;
  size_t n = 0;
  if (s[0] == 'h' && s[1] == 'h')
    len = Length::HH, n = 2;
  else if (s[0] == 'h')
    len = Length::H, n = 1;
  else if (s[0] == 'l' && s[1] == 'l')
    len = Length::LL, n = 2;
  else if (s[0] == 'l')
    len = Length::L, n = 1;
  else if (s[0] == 'L')
    len = Length::BigL, n = 1;
  else if (s[0] == 'z')
    len = Length::Z, n = 1;
  else if (s[0] == 'j')
    len = Length::J, n = 1;
  else if (s[0] == 't')
    len = Length::T, n = 1;
  else if (s[0] == 'w')
    len = Length::W, n = 1;
  else if (s[0] == 'I' && s[1] == '6' && s[2] == '4')
    len = Length::LL, n = 3;
  else if (s[0] == 'I' && s[1] == '3' && s[2] == '2')
    len = Length::None, n = 3;
  else if (s[0] == 'I')
    len = Length::Z, n = 1;
  *p = s + n;
  return len;
}

// Parses the directive after '%' at *p. False when it is not one this formatter knows;
// *p is then left where parsing stopped.
bool parseDirective(const char** p, ArgList* args, Directive* d) {
  while (**p != 0 && std::strchr("-+ #0", **p) != nullptr) d->flags.push_back(*(*p)++);
  bool star = false;
  d->width = readNumber(p, args, &star);
  if (star && d->width < 0) {  // a negative '*' width means left alignment
    d->flags.push_back('-');
    d->width = d->width == -2147483647 - 1 ? 0 : -d->width;
  }
  if (**p == '.') {
    ++*p;
    d->precision = readNumber(p, args, &star);
    if (!star && d->precision < 0) d->precision = 0;  // "." alone means zero
  }
  d->length = readLength(p);
  if (**p == 0 || std::strchr("diuoxXcspfFeEgGaAnSC%", **p) == nullptr) return false;
  d->conv = *(*p)++;
  return true;
}

// Pads text to the directive's width with blanks; points is its width in characters.
void appendPadded(std::string* out, const Directive& d, const std::string& text, size_t points) {
  size_t pad = d.width > 0 && static_cast<size_t>(d.width) > points ? d.width - points : 0;
  if (!d.leftAlign()) out->append(pad, ' ');
  out->append(text);
  if (d.leftAlign()) out->append(pad, ' ');
}

// Formats one value with the C library through a rebuilt single-conversion format.
template <typename T>
void appendWithLibrary(std::string* out, const Directive& d, const char* length, char conv, T value) {
  std::string fmt = "%" + d.flags;
  if (d.width >= 0) fmt += std::to_string(d.width);
  if (d.precision >= 0) fmt += "." + std::to_string(d.precision);
  fmt += length;
  fmt.push_back(conv);
  char small[128];
  int n = std::snprintf(small, sizeof small, fmt.c_str(), value);
  if (n < 0) return;
  if (static_cast<size_t>(n) < sizeof small) {
    out->append(small, n);
    return;
  }
  std::string big(static_cast<size_t>(n) + 1, '\0');
  std::snprintf(&big[0], big.size(), fmt.c_str(), value);
  out->append(big.data(), n);
}

void appendSigned(std::string* out, const Directive& d, ArgList* args) {
  long long v;
  switch (d.length) {
    case Length::HH:
      v = static_cast<signed char>(va_arg(args->ap, int));
      break;
    case Length::H:
      v = static_cast<short>(va_arg(args->ap, int));
      break;
    case Length::L:
      v = va_arg(args->ap, long);
      break;
    case Length::LL:
      v = va_arg(args->ap, long long);
      break;
    case Length::Z:
      v = static_cast<long long>(va_arg(args->ap, ptrdiff_t));
      break;
    case Length::J:
      v = static_cast<long long>(va_arg(args->ap, intmax_t));
      break;
    case Length::T:
      v = static_cast<long long>(va_arg(args->ap, ptrdiff_t));
      break;
    default:
      v = va_arg(args->ap, int);
      break;
  }
  appendWithLibrary(out, d, "ll", d.conv == 'i' ? 'd' : d.conv, v);
}

void appendUnsigned(std::string* out, const Directive& d, ArgList* args) {
  unsigned long long v;
  switch (d.length) {
    case Length::HH:
      v = static_cast<unsigned char>(va_arg(args->ap, unsigned));
      break;
    case Length::H:
      v = static_cast<unsigned short>(va_arg(args->ap, unsigned));
      break;
    case Length::L:
      v = va_arg(args->ap, unsigned long);
      break;
    case Length::LL:
      v = va_arg(args->ap, unsigned long long);
      break;
    case Length::Z:
      v = va_arg(args->ap, size_t);
      break;
    case Length::J:
      v = static_cast<unsigned long long>(va_arg(args->ap, uintmax_t));
      break;
    case Length::T:
      v = static_cast<unsigned long long>(va_arg(args->ap, ptrdiff_t));
      break;
    default:
      v = va_arg(args->ap, unsigned);
      break;
  }
  appendWithLibrary(out, d, "ll", d.conv, v);
}

void appendFloating(std::string* out, const Directive& d, ArgList* args) {
  double v = d.length == Length::BigL ? static_cast<double>(va_arg(args->ap, long double))
                                      : va_arg(args->ap, double);
  appendWithLibrary(out, d, "", d.conv, v);
}

void appendWideText(std::string* out, const Directive& d, const char16_t* text) {
  std::string utf8;
  size_t points;
  if (text == nullptr) {
    utf8 = "(null)";
    if (d.precision >= 0 && static_cast<size_t>(d.precision) < utf8.size()) utf8.resize(d.precision);
    points = utf8.size();
  } else {
    // The precision limits the units read: the text need not be terminated within it.
    size_t limit = d.precision >= 0 ? static_cast<size_t>(d.precision) : static_cast<size_t>(-1);
    points = hostAppendUtf8(&utf8, text, limit);
  }
  appendPadded(out, d, utf8, points);
}

void appendNarrowText(std::string* out, const Directive& d, const char* text) {
  if (text == nullptr) text = "(null)";
  size_t len = 0;
  size_t limit = d.precision >= 0 ? static_cast<size_t>(d.precision) : static_cast<size_t>(-1);
  while (len < limit && text[len] != 0) ++len;
  appendPadded(out, d, std::string(text, len), len);
}

void appendWideChar(std::string* out, const Directive& d, unsigned value) {
  std::string utf8;
  hostAppendCodePoint(&utf8, static_cast<char16_t>(value));
  appendPadded(out, d, utf8, 1);
}

void appendPointer(std::string* out, const Directive& d, const void* p) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "0x%llx", static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(p)));
  appendPadded(out, d, buf, std::strlen(buf));
}

bool isWideLength(Length len) {
  return len == Length::L || len == Length::W;
}

// Writes one parsed directive, taking its argument.
void appendDirective(std::string* out, const Directive& d, ArgList* args) {
  switch (d.conv) {
    case 'd':
    case 'i':
      appendSigned(out, d, args);
      break;
    case 'u':
    case 'o':
    case 'x':
    case 'X':
      appendUnsigned(out, d, args);
      break;
    case 'f':
    case 'F':
    case 'e':
    case 'E':
    case 'g':
    case 'G':
    case 'a':
    case 'A':
      appendFloating(out, d, args);
      break;
    case 's':
      if (isWideLength(d.length))
        appendWideText(out, d, va_arg(args->ap, const char16_t*));
      else
        appendNarrowText(out, d, va_arg(args->ap, const char*));
      break;
    case 'S':
      if (d.length == Length::H)
        appendNarrowText(out, d, va_arg(args->ap, const char*));
      else
        appendWideText(out, d, va_arg(args->ap, const char16_t*));
      break;
    case 'c':
      if (isWideLength(d.length))
        appendWideChar(out, d, va_arg(args->ap, unsigned));
      else
        appendPadded(out, d, std::string(1, static_cast<char>(va_arg(args->ap, int))), 1);
      break;
    case 'C':
      if (d.length == Length::H)
        appendPadded(out, d, std::string(1, static_cast<char>(va_arg(args->ap, int))), 1);
      else
        appendWideChar(out, d, va_arg(args->ap, unsigned));
      break;
    case 'p':
      appendPointer(out, d, va_arg(args->ap, const void*));
      break;
    case 'n':
      (void)va_arg(args->ap, void*);
      break;  // never written through: a log format is not trusted
    case '%':
      out->push_back('%');
      break;
  }
}

}  // namespace

std::string ccLogFormatV(const char* format, va_list va) {
  std::string out;
  if (format == nullptr) return out;
  ArgList args;
  va_copy(args.ap, va);
  const char* p = format;
  while (*p != 0) {
    const char* pct = std::strchr(p, '%');
    if (pct == nullptr) {
      out.append(p);
      break;
    }
    out.append(p, pct - p);
    const char* q = pct + 1;
    Directive d;
    if (parseDirective(&q, &args, &d)) {
      appendDirective(&out, d, &args);
    } else {
      out.append(pct, q - pct);  // not understood: copied as it stands
    }
    p = q;
  }
  va_end(args.ap);
  return out;
}

std::string ccLogFormat(const char* format, ...) {
  va_list va;
  va_start(va, format);
  std::string s = ccLogFormatV(format, va);
  va_end(va);
  return s;
}
