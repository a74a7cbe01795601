// Reading a log call's arguments by its format's directives.
#include "host/standin/cclog/cclog_arguments.h"

#include <cstring>

namespace {

// A va_list that helpers can advance (va_list itself may be an array type).
struct ArgList {
  va_list ap;
};

int64_t readSigned(CcLogLength length, ArgList* args) {
  switch (length) {
    case CcLogLength::HH:
      return static_cast<signed char>(va_arg(args->ap, int));
    case CcLogLength::H:
      return static_cast<short>(va_arg(args->ap, int));
    case CcLogLength::L:
      return va_arg(args->ap, long);
    case CcLogLength::LL:
      return va_arg(args->ap, long long);
    case CcLogLength::Z:
    case CcLogLength::T:
      return static_cast<int64_t>(va_arg(args->ap, ptrdiff_t));
    case CcLogLength::J:
      return static_cast<int64_t>(va_arg(args->ap, intmax_t));
    default:
      return va_arg(args->ap, int);
  }
}

uint64_t readUnsigned(CcLogLength length, ArgList* args) {
  switch (length) {
    case CcLogLength::HH:
      return static_cast<unsigned char>(va_arg(args->ap, unsigned));
    case CcLogLength::H:
      return static_cast<unsigned short>(va_arg(args->ap, unsigned));
    case CcLogLength::L:
      return va_arg(args->ap, unsigned long);
    case CcLogLength::LL:
      return va_arg(args->ap, unsigned long long);
    case CcLogLength::Z:
      return va_arg(args->ap, size_t);
    case CcLogLength::J:
      return static_cast<uint64_t>(va_arg(args->ap, uintmax_t));
    case CcLogLength::T:
      return static_cast<uint64_t>(va_arg(args->ap, ptrdiff_t));
    default:
      return va_arg(args->ap, unsigned);
  }
}

bool isWideLength(CcLogLength length) {
  return length == CcLogLength::L || length == CcLogLength::W;
}

// The kind of value a parsed directive (not "%%") takes.
CcLogValue::Kind kindOf(const CcLogDirective& d) {
  using Kind = CcLogValue::Kind;
  switch (d.conv) {
    case 'd':
    case 'i':
      return Kind::Signed;
    case 'u':
    case 'o':
    case 'x':
    case 'X':
      return Kind::Unsigned;
    case 's':
      return isWideLength(d.length) ? Kind::WideText : Kind::Text;
    case 'S':
      return d.length == CcLogLength::H ? Kind::Text : Kind::WideText;
    case 'c':
      return isWideLength(d.length) ? Kind::WideCharacter : Kind::Character;
    case 'C':
      return d.length == CcLogLength::H ? Kind::Character : Kind::WideCharacter;
    case 'p':
    case 'n':
      return Kind::Pointer;
    default:
      return Kind::Floating;
  }
}

// Takes the argument of a directive of kind value->kind.
void readValue(CcLogValue* value, ArgList* args) {
  using Kind = CcLogValue::Kind;
  switch (value->kind) {
    case Kind::Signed:
      value->number = readSigned(value->directive.length, args);
      break;
    case Kind::Unsigned:
      value->number = static_cast<int64_t>(readUnsigned(value->directive.length, args));
      break;
    case Kind::Floating:
      value->floating = value->directive.length == CcLogLength::BigL
                            ? static_cast<double>(va_arg(args->ap, long double))
                            : va_arg(args->ap, double);
      break;
    case Kind::Character:
      value->number = va_arg(args->ap, int);
      break;
    case Kind::WideCharacter:
      value->number = va_arg(args->ap, unsigned);
      break;
    case Kind::Text:
      value->text = va_arg(args->ap, const char*);
      break;
    case Kind::WideText:
      value->wideText = va_arg(args->ap, const char16_t*);
      break;
    case Kind::Pointer:
      value->pointer = va_arg(args->ap, const void*);
      break;
  }
}

// The units of text to take: up to its terminator, and no further than limit (-1: none).
template <typename Unit>
size_t unitsOf(const Unit* text, int limit) {
  size_t units = 0;
  while ((limit < 0 || units < static_cast<size_t>(limit)) && text[units] != 0) ++units;
  return units;
}

}  // namespace

CcLogArguments::CcLogArguments(const char* format, va_list va) {
  if (format == nullptr) return;
  ArgList args;
  va_copy(args.ap, va);
  for (const char* p = std::strchr(format, '%'); p != nullptr; p = std::strchr(p, '%')) {
    ++p;
    CcLogDirective d;
    bool parsed = parseCcLogDirective(&p, &d);
    // The ints of '*' come first, also for a directive that then proves unknown.
    if (d.widthArgument) setCcLogWidthArgument(&d, va_arg(args.ap, int));
    if (d.precisionArgument) setCcLogPrecisionArgument(&d, va_arg(args.ap, int));
    if (!parsed || !d.takesArgument()) continue;
    CcLogValue value;
    value.directive = d;
    value.kind = kindOf(d);
    readValue(&value, &args);
    values_.push_back(value);
  }
  va_end(args.ap);
}

int64_t CcLogArguments::signedAt(size_t index) const {
  if (index >= values_.size() || values_[index].kind != CcLogValue::Kind::Signed) return 0;
  return values_[index].number;
}

uint64_t CcLogArguments::unsignedAt(size_t index) const {
  if (index >= values_.size() || values_[index].kind != CcLogValue::Kind::Unsigned) return 0;
  return static_cast<uint64_t>(values_[index].number);
}

std::string CcLogArguments::textAt(size_t index) const {
  if (index >= values_.size() || values_[index].kind != CcLogValue::Kind::Text) return std::string();
  const CcLogValue& value = values_[index];
  if (value.text == nullptr) return std::string();
  return std::string(value.text, unitsOf(value.text, value.directive.precision));
}

std::u16string CcLogArguments::wideTextAt(size_t index) const {
  if (index >= values_.size() || values_[index].kind != CcLogValue::Kind::WideText) return std::u16string();
  const CcLogValue& value = values_[index];
  if (value.wideText == nullptr) return std::u16string();
  return std::u16string(value.wideText, unitsOf(value.wideText, value.directive.precision));
}
