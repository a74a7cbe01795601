// Whole numbers as a user types them for fscan's numeric options (--timeout, --limit, ...).
#pragma once

#include <cstdint>
#include <string>

// Reads a decimal number of digits alone (no sign, space, base prefix or exponent; leading zeros
// are decimal too, never octal) from lowest to highest into *value. False, leaving *value alone,
// for anything else, also for digits past highest or past 64 bits.
bool parseWholeNumber(const std::string& text, uint64_t lowest, uint64_t highest, uint64_t* value);

// parseWholeNumber with the reason when it refuses text, in words: "0 is too small (the least
// is 1)", "4294967296 is too large (the most is 4294967295)", "'0x10' is not a whole number
// (decimal digits only)". Empty, with *value set, when text is a number in range.
std::string wholeNumberProblem(const std::string& text, uint64_t lowest, uint64_t highest, uint64_t* value);
