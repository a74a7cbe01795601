// Windows: fscan started with a wide command line, as a console or a script hands it over, and
// the UTF-16 and UTF-8 forms of the paths the tests give it and read back.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

std::string utf8(const std::u16string& wide);
std::wstring wideOf(const std::u16string& text);
// text in the ANSI code page, as wide text.
std::wstring wideOfNarrow(const std::string& text);

// Writes bytes to the file at path, whatever letters it holds.
bool writeWide(const std::u16string& path, const std::string& bytes);

// Runs fscan with a wide command line and the given standard output and error (inheritable
// handles); the exit status, or -1. program is fscan unless given. The child's environment is
// ours with LC_ALL=C (which Wine reads as ANSI code page 1252, so that a narrow reading of the
// arguments could not hold letters outside it), and extraVariable ("NAME=value") when given.
int runWideOn(const std::vector<std::wstring>& args, HANDLE out, HANDLE err,
              const std::wstring& program = std::wstring(),
              const std::wstring& extraVariable = std::wstring());

// runWideOn with the output into outFile and the errors into errFile.
int runWide(const std::vector<std::wstring>& args, const std::wstring& outFile, const std::wstring& errFile,
            const std::wstring& program = std::wstring(), const std::wstring& extraVariable = std::wstring());
