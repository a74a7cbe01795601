// Sizes as a user types them for --min-size and --max-size: "10k", "5M", "2G".
#pragma once

#include <cstdint>
#include <string>

// Reads digits followed by at most one unit letter: k, M, G or T (either case), each 1024 times
// the one before, as find(1) counts them; no unit is bytes. False, leaving *bytes alone, for
// anything else and for a size past the largest a file can have (2^63 - 1 bytes).
bool parseSize(const std::string& text, uint64_t* bytes);

// Why parseSize refuses text, in words: a size past the largest a file can have, or text that is
// no size at all. Empty when text is a size.
std::string sizeProblem(const std::string& text);
