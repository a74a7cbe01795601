// Small text helpers shared by the stand-in host's readers of key and INI files.
#pragma once

#include <string>

// The text without leading and trailing blanks, tabs and line ends.
std::string trimBlanks(const std::string& text);

// Appends the whole file at path to text; false when it cannot be opened or a read fails.
bool readWholeFile(const char* path, std::string* text);
