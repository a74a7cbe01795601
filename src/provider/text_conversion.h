// The narrow/wide text conversions of the provider's edge (configuration values, directory
// names for removeDirectoryTree), through the platform's conversion: the ANSI code page on
// Windows, UTF-8 on the native build.
#pragma once

// A wide copy of narrow text in a zero-filled buffer of at least length + 3 units, allocated
// with new[] (release with delete[]). A text that cannot be converted gives an empty text.
// Null in gives null out; null also when the buffer cannot be had.
char16_t* narrowToWide(const char* text);

// A narrow copy of wide text in a zero-filled buffer allocated with new[] (release with
// delete[]). A text that cannot be converted gives an empty text. Null in gives null out; null
// also when the buffer cannot be had.
char* wideToNarrow(const char16_t* text);
