// The drive map of the native build and the translation of paths between Windows form and
// POSIX bytes. C: is "/" unless changed; FS_DRIVE_MAP="D=/mnt/data;E=/tmp/x" adds or replaces
// mappings when the map is first used.
#pragma once

#include <string>
#include <vector>

// Applies a drive-map text "D=/mnt/data;E=/tmp/x" (a letter may carry its colon, "D:=/mnt");
// entries that are not a letter and an absolute directory are skipped with a trace. Returns the
// number of mappings applied.
int applyDriveMapText(const std::string& text);

// Mapped drive letters in order ('A'..'Z').
std::vector<char16_t> mappedDriveLetters();

// The drive letter of a root text "X:", "X:\" or "X:/" (upper case); 0 when it is none.
char16_t driveLetterOfRoot(const std::u16string& root);

// An absolute Windows-form path ("X:\a\b", no "." or ".." left) as POSIX bytes below the root of
// X; each name goes back through the Cygwin-style mapping. False for an unmapped drive, a UNC
// path, or a name holding a surrogate that no byte stands for.
bool windowsToNativePath(const std::u16string& windowsPath, std::string* native);

// An absolute POSIX path as a Windows-form path on the drive whose root is its longest leading
// directory (the lowest letter among equal roots). False when no mapped root holds it.
bool nativeToWindowsPath(const std::string& native, std::u16string* windowsPath);
