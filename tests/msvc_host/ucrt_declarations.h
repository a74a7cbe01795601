// The functions of the universal C runtime (ucrtbase.dll, reached through the api-ms-win-crt-*
// DLLs that /usr/x86_64-w64-mingw32/lib/libucrt.a imports) that the test host's images call,
// declared as an MSVC program sees them. No MSVC headers exist here.
#pragma once

#include "freestanding.h"

extern "C" {
__declspec(dllimport) void* malloc(size_t size);
__declspec(dllimport) void free(void* block);
__declspec(dllimport) void* memcpy(void* target, const void* source, size_t size);
__declspec(dllimport) void* memset(void* target, int value, size_t size);
__declspec(dllimport) int memcmp(const void* a, const void* b, size_t size);
__declspec(dllimport) size_t strlen(const char* text);
__declspec(dllimport) int strcmp(const char* a, const char* b);
__declspec(dllimport) const char* strstr(const char* text, const char* part);
__declspec(dllimport) size_t wcslen(const wchar_t* text);

// The formatter behind every printf of the UCRT. options: the _CRT_INTERNAL_PRINTF_* bits below;
// locale: a handle of _create_locale, or null for the thread's locale.
__declspec(dllimport) int __stdio_common_vsprintf(uint64_t options, char* buffer, size_t size,
                                                  const char* format, void* locale, va_list arguments);
__declspec(dllimport) void* _create_locale(int category, const char* locale);
}

// vsnprintf's behaviour: the answer is the length the whole text needs, the buffer always ends
// in a zero.
constexpr uint64_t UCRT_PRINTF_STANDARD_SNPRINTF_BEHAVIOR = 2;
constexpr int UCRT_LC_ALL = 0;
