// One directive of the host logger's printf-style formats (cclog_format.h), taken apart: the
// formatter and the reader of a call's arguments (cclog_arguments.h) both parse with this, so that
// they agree on which argument each directive takes.
#pragma once

#include <string>

enum class CcLogLength { None, HH, H, L, LL, BigL, Z, J, T, W };

struct CcLogDirective {
  std::string flags;
  int width = -1;                  // -1: none
  int precision = -1;              // -1: none
  bool widthArgument = false;      // '*': the call's next int argument gives the width
  bool precisionArgument = false;  // '.*': the call's next int argument gives the precision
  CcLogLength length = CcLogLength::None;
  char conv = 0;
  bool leftAlign() const { return flags.find('-') != std::string::npos; }
  // Whether the directive takes an argument of its own besides those of '*' (all but "%%").
  bool takesArgument() const { return conv != '%'; }
};

// Parses the directive after '%' at *p into *d, advancing *p past it. False when it is not one
// the logger knows (cclog_format.h lists them); *p is then left where parsing stopped, and the
// text from the '%' up to there is copied as it stands. A '*' is only marked (also in a directive
// that then fails): its int is read from the call's arguments, in order, by the caller.
bool parseCcLogDirective(const char** p, CcLogDirective* d);

// Applies the int a '*' width took from the call's arguments: a negative width means left
// alignment.
void setCcLogWidthArgument(CcLogDirective* d, int width);
// Applies the int a ".*" precision took: a negative one means none.
void setCcLogPrecisionArgument(CcLogDirective* d, int precision);
