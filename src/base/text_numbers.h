// Text hash, decimal conversions and file-time conversion.
#pragma once

#include <cstdint>

// h = h * 37 + u over every unit including the terminator (mod 2^32); the result is h taken as
// signed 32-bit modulo divisor, moved into 0 .. divisor - 1. divisor must be positive; 0 is
// answered for a divisor that is not.
int hashText(const char16_t* text, int divisor);

// The decimal value of a text of digits '0'..'9' only: any other unit among the first 23 gives
// 0, units after the first 23 are ignored, an empty or null text gives 0. A value beyond the
// signed 64-bit range saturates at INT64_MAX.
int64_t parseInt64(const char16_t* text);

// Units formatUInt32 may write: ten digits and the terminator.
constexpr unsigned FORMAT_UINT32_UNITS = 11;

// Writes the decimal digits of value and a terminator into buffer (at least FORMAT_UINT32_UNITS
// units) and returns it. With a null buffer one static buffer of the module is used (not safe
// between threads).
char16_t* formatUInt32(uint32_t value, char16_t* buffer);

// A FILETIME as one 64-bit number, (high << 32) | low, of 100 ns units since 1601-01-01 UTC,
// converted to seconds since 1970-01-01 UTC, truncating toward zero.
int64_t fileTimeToUnixTime(uint64_t fileTime);
