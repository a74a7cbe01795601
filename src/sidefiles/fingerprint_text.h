// The narrow texts of the cache validity fingerprints: what is hashed and stored is the multibyte
// code-page form of a wide text, bounded as a 260-byte buffer with its terminator bounds it. (The
// fingerprint files are side files, side_files.h.)
#pragma once

#include <cstddef>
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
