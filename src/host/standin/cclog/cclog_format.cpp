// The host logger's printf-style formatter: %S and %ls (also %ws) take UTF-16 char16_t text
// and are written as UTF-8 on every build; all other conversions follow the C library.
//
// The call's arguments are first read as values (cclog_arguments.h), by the same directives the
// text is then written with. The C library is never handed a wide conversion (its %S/%ls mean
// wchar_t, which differs between builds). Each other directive is rebuilt as a small format with
// one argument, and integers are always passed as long long so that "l" (32-bit on Windows) and
// "z" need no support from the library.
#include "host/standin/cclog/cclog_format.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "host/standin/cclog/cclog_arguments.h"
#include "host/standin/host_utf.h"

namespace {

using Directive = CcLogDirective;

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

// Writes one directive with the value it took.
void appendValue(std::string* out, const CcLogValue& value) {
  using Kind = CcLogValue::Kind;
  const Directive& d = value.directive;
  switch (value.kind) {
    case Kind::Signed:
      appendWithLibrary(out, d, "ll", d.conv == 'i' ? 'd' : d.conv, static_cast<long long>(value.number));
      break;
    case Kind::Unsigned:
      appendWithLibrary(out, d, "ll", d.conv, static_cast<unsigned long long>(value.number));
      break;
    case Kind::Floating:
      appendWithLibrary(out, d, "", d.conv, value.floating);
      break;
    case Kind::Character:
      appendPadded(out, d, std::string(1, static_cast<char>(value.number)), 1);
      break;
    case Kind::WideCharacter:
      appendWideChar(out, d, static_cast<unsigned>(value.number));
      break;
    case Kind::Text:
      appendNarrowText(out, d, value.text);
      break;
    case Kind::WideText:
      appendWideText(out, d, value.wideText);
      break;
    case Kind::Pointer:
      if (d.conv == 'p') appendPointer(out, d, value.pointer);
      break;  // %n: never written through, a log format is not trusted
  }
}

}  // namespace

std::string ccLogText(const char* format, const CcLogArguments& arguments) {
  std::string out;
  if (format == nullptr) return out;
  size_t next = 0;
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
    if (!parseCcLogDirective(&q, &d)) {
      out.append(pct, q - pct);  // not understood: copied as it stands
    } else if (!d.takesArgument()) {
      out.push_back('%');
    } else if (next < arguments.count()) {
      appendValue(&out, arguments[next++]);
    }
    p = q;
  }
  return out;
}

std::string ccLogFormatV(const char* format, va_list va) {
  return ccLogText(format, CcLogArguments(format, va));
}

std::string ccLogFormat(const char* format, ...) {
  va_list va;
  va_start(va, format);
  std::string s = ccLogFormatV(format, va);
  va_end(va);
  return s;
}
