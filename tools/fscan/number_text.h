// Whole numbers as a user types them for fscan's numeric options (--timeout, --limit, ...).
#pragma once

#include <cstdint>
#include <string>

// Reads a decimal number of digits alone (no sign, space, base prefix or exponent; leading zeros
// are decimal too, never octal) from lowest to highest into *value. False, leaving *value alone,
// for anything else, also for digits past highest or past 64 bits.
bool parseWholeNumber(const std::string& text, uint64_t lowest, uint64_t highest, uint64_t* value);
