// The arguments of one log call as values. Each directive of the call's printf-style format
// (cclog_format.h) takes its argument with va_arg as its conversion and length say, exactly as the
// formatter does, so that a host reacting to a message (the listener of host_logger.h) reads the
// numbers and texts the plug-in passed instead of reading them back out of the formatted text.
// Texts are the caller's own: they stay valid only while the call is being handled.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "host/standin/cclog/cclog_directive.h"
#include "host/standin/cclog/hostlog_api.h"

struct CcLogValue {
  enum class Kind : uint8_t {
    Signed,         // d i: number
    Unsigned,       // u o x X: number
    Floating,       // f F e E g G a A: floating
    Character,      // c, hC: number (the character's code)
    WideCharacter,  // C, lc, wc: number (a UTF-16 unit)
    Text,           // s, hs, hS: text (null: none)
    WideText,       // S, ls, ws: wideText (null: none)
    Pointer,        // p, n: pointer (never written through)
  };
  Kind kind = Kind::Signed;
  // The directive as the format gives it, with the width and precision its '*' arguments gave.
  CcLogDirective directive;
  int64_t number = 0;  // Unsigned: the value's bits
  double floating = 0;
  const char* text = nullptr;
  const char16_t* wideText = nullptr;
  const void* pointer = nullptr;
};

class FS_HOSTLOG_API CcLogArguments {
 public:
  // Reads the arguments of format (null: none) from args, which is left as it was (a copy is read).
  CcLogArguments(const char* format, va_list args);

  // One value per directive that takes an argument, in the format's order ("%%" takes none; the
  // ints of '*' widths and precisions are in their directive's value).
  size_t count() const { return values_.size(); }
  const CcLogValue& operator[](size_t index) const { return values_[index]; }

  // For a host that knows the format: the value at index read as the kind the accessor names.
  // Out of range, or of another kind: 0 or empty. Texts are copied, at most the directive's
  // precision long (an unterminated text is read no further); a null text is empty.
  int64_t signedAt(size_t index) const;           // Signed
  uint64_t unsignedAt(size_t index) const;        // Unsigned
  std::string textAt(size_t index) const;         // Text
  std::u16string wideTextAt(size_t index) const;  // WideText

 private:
  std::vector<CcLogValue> values_;
};
