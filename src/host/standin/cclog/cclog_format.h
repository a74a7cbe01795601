// The host logger's printf-style formatter: %S and %ls (also %ws) take UTF-16 char16_t text
// and are written as UTF-8 on every build; all other conversions follow the C library.
#pragma once

#include <cstdarg>
#include <string>

#include "host/standin/cclog/hostlog_api.h"

class CcLogArguments;

// Formats format with its arguments. Conversions: flags "-+ #0", width and precision (digits
// or '*'), length modifiers hh h l ll L z j t I I32 I64 w, and d i u o x X c s p f F e E g G a A
// n %. Wide text: %S, %ls, %ws (char16_t*); wide character: %C, %lc (char16_t promoted to int).
// %hs and %hS are narrow text. A null text prints "(null)". %p prints 0x followed by lower-case
// hex digits. %n writes nothing (its pointer is consumed). A null format gives "". A directive
// that is not understood is copied as it stands without consuming an argument.
FS_HOSTLOG_API std::string ccLogFormatV(const char* format, va_list args);
// The text of a call whose arguments were read already (as ccLogFormatV writes it).
FS_HOSTLOG_API std::string ccLogText(const char* format, const CcLogArguments& arguments);
FS_HOSTLOG_API std::string ccLogFormat(const char* format, ...);
