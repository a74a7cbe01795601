// Directory and file links on the Windows build, for tests: Windows makes a junction itself;
// Wine, whose Windows side cannot make one, is asked for a Unix symbolic link, which it lists as
// a directory reparse point (and which it follows, unlisted, when it leads to a file).
#pragma once

#include <string>

// Makes the directory link a junction to target (FSCTL_SET_REPARSE_POINT); false where the
// system cannot (Wine).
bool makeJunction(const std::u16string& link, const std::u16string& target);

// Under Wine: a Unix symbolic link at link to target (a directory or a file), made by the Unix
// ln command; false when not running under Wine or the link did not appear.
bool makeWineLink(const std::u16string& link, const std::u16string& target);

// Under Wine: a Unix FIFO at path, made by the Unix mkfifo command (Wine lists it as a plain
// file); false when not running under Wine or it did not appear.
bool makeWineFifo(const std::u16string& path);

// Renames the entry at from (which may be a directory link) to to (which must not exist), a link
// as itself: Windows moves a junction so; under Wine, whose Windows side moves what a Unix link
// leads to, by the Unix mv command.
bool moveEntry(const std::u16string& from, const std::u16string& to);

// A directory link at link to target: a junction, else a Wine link.
bool makeDirectoryLink(const std::u16string& link, const std::u16string& target);
