// The command line of a program as text it can hold whole: on Windows the wide command line as
// UTF-8, so that a path in any script can be given whatever the ANSI code page; natively the
// bytes of argv as they are. Argument text is converted to the seam's wide form here, and only
// here, so that each build reads it by its own rule.
#pragma once

#include <string>
#include <vector>

// The program's arguments, argv[0] included: on Windows read from the wide command line (split
// as the C runtime splits it) and written as UTF-8, an unpaired surrogate in the generalized
// three-byte form; natively argv[0..argc) unchanged.
std::vector<std::string> commandLineArguments(int argc, char** argv);

// Argument text to wide text: on Windows UTF-8 (the generalized form of a surrogate too),
// natively the seam's own narrow conversion (Platform::toWide: UTF-8, a byte that is not as a
// lone surrogate). False when the text cannot be converted.
bool argumentToWide(const std::string& text, std::u16string* wide);

// Wide text to argument text (the inverse of argumentToWide). False when it cannot be converted
// (natively: as Platform::toNarrow).
bool argumentFromWide(const std::u16string& wide, std::string* text);

// windowsFormPath (drive_map.h) and windowsFormName for argument text: the same answers, the
// text read by argumentToWide on Windows.
bool argumentPath(const std::string& text, std::u16string* path);
bool argumentName(const std::string& text, std::u16string* name);

// The narrow form in which the system's narrow file calls take the path given as argument text
// (fopen, the dynamic loader): on Windows the ANSI code page's, natively the text itself. False
// when the code page cannot hold it.
bool argumentToSystemNarrow(const std::string& text, std::string* narrow);
