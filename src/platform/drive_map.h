// Drive letters of the native build: which POSIX directory each Windows drive stands for.
// The windows build has real drives; there these calls change nothing and answer false.
#pragma once

#include <string>

// Maps drive letter (A..Z, either case) to the POSIX directory nativeRoot (absolute, such as
// "/mnt/data"), replacing an earlier mapping of that letter. False on the windows build, for a
// letter outside A..Z and for a root that does not start with '/'.
bool setDriveMapping(char16_t letter, const std::string& nativeRoot);

// Forgets the mapping of letter; false when it had none (always on the windows build).
bool removeDriveMapping(char16_t letter);

// The POSIX directory of letter; false when the letter is not mapped (always on windows).
bool driveMapping(char16_t letter, std::string* nativeRoot);

// The seam's Windows form of a path written in this build's own form, for paths that come from
// outside (command lines, temporary directories of tests): on Windows the wide form of the
// narrow text made absolute; on POSIX an absolute POSIX path on the drive whose root holds it
// (a relative one is taken from the working directory). False when it cannot be converted or no
// drive holds it.
bool windowsFormPath(const std::string& nativePath, std::u16string* path);

// The seam's Windows form of one file name written in this build's own form (a name a user
// typed): on Windows the wide form of the narrow text; on POSIX the form the listings give the
// name, in which a character a Windows name cannot hold travels in the private-use range
// (utf8_text.h). False when the text cannot be converted.
bool windowsFormName(const std::string& nativeName, std::u16string* name);
