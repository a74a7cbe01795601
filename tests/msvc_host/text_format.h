// printf formatting as the test host's log writes it: through the UCRT's formatter in a UTF-8
// locale, so that %S and %ls (wide text, as MSVC's narrow printf reads them) come out as UTF-8
// whatever the program's own locale.
#pragma once

#include "freestanding.h"

// Formats into buffer (size bytes, always ended by a zero when size > 0). Answers the length the
// whole text needs, or -1 when the formatter refused (a wide character it could not convert).
int formatText(char* buffer, size_t size, const char* format, va_list arguments);

// Formats into a buffer that grows as needed (allocated with operator new[]; the caller deletes
// it with delete[]). On a refusal the answer holds the format itself, marked as unformatted.
char* formatNewText(const char* format, va_list arguments);
