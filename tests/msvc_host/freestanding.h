// What every image of the MSVC-ABI test host needs from the language without a C++ library:
// the fixed-width types (clang's own freestanding headers), placement new, and the
// allocation functions that freestanding_runtime.cpp defines over the UCRT's malloc and free.
#pragma once

#include <stdarg.h>
#include <stddef.h>
#include <stdint.h>

inline void* operator new(size_t, void* place) noexcept {
  return place;
}
inline void operator delete(void*, void*) noexcept {}

// The number of elements of an array.
template <typename T, size_t N>
constexpr size_t countOf(const T (&)[N]) {
  return N;
}
