// The one form of a call to the host's logger: FS_TRACE names the receiver, the level and the
// operation, and supplies the source position itself.
//
//   FS_TRACE(log_.logger, MAX, FN, "%s::%s - entering...", log_.name, FN);
//
// expands to log_.logger->traceMAX(__LINE__, __FILE__, FN, "%s::%s - entering...", log_.name, FN).
// The level is the suffix of a member of CcLogWrapper (MAX, MID, MIN, MidEntry, MidExit); the
// receiver is anything with those members (CcLogWrapper*, or a CriteriaLog* for traceMAX). The
// operation's name stays explicit, since it is the name a host sees for the operation, not always
// the enclosing C++ function's. The format and its arguments follow as the member takes them.
#pragma once

#include "host/cclog.h"

#define FS_TRACE(logger, level, fn, ...) (logger)->trace##level(__LINE__, __FILE__, (fn), __VA_ARGS__)
