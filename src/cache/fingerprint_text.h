// The narrow texts and files of the cache validity fingerprints: what is hashed and stored is the
// multibyte code-page form of a wide text, bounded as a 260-byte buffer with its terminator
// bounds it, and the fingerprint files are opened through the platform's native path form.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

// Longest narrow text that the fingerprints hash or store, in bytes (a 260-byte buffer less its
// terminator).
constexpr size_t FINGERPRINT_TEXT_BYTES = 259;
// The key buffer of the fingerprint files' readers: the longest text and its terminator; a
// stored key length of this or more is damage.
constexpr size_t FINGERPRINT_KEY_BUFFER_BYTES = FINGERPRINT_TEXT_BYTES + 1;

// The narrow form of text (currentPlatform().toNarrow: the ANSI code page on Windows, UTF-8 on the
// native build), at most FINGERPRINT_TEXT_BYTES bytes. A longer form is cut after the last whole
// character that fits, never inside a character's bytes (a surrogate pair counts as one
// character). A character that cannot be converted ends the text: the characters before it are
// kept. Null text: empty.
std::string fingerprintNarrow(const char16_t* text);

// Opens the file at the wide path in mode "rb" (the C library's fopen of the platform's native
// form of the path, currentPlatform().nativePath) or "wb" (the platform's createPrivateFile: the
// user's own file, never reached through a link). The path is used whole: it is never cut to
// fit. Null when path is null, has no native form, or the file cannot be opened.
FILE* openFingerprintFile(const char16_t* path, const char* mode);
