// Textual resolution of Windows-form paths, as _wfullpath does it, for the platforms that have
// no Windows underneath (the POSIX layer and the in-memory test machine).
#pragma once

#include <string>

// Resolves path against currentDir (an absolute Windows-form directory such as "C:\work" or
// "\\server\share\dir"): '/' counts as '\', doubled separators collapse, "." segments vanish and
// ".." removes the segment before it (never the root). "X:rel" is relative to currentDir when X
// is currentDir's drive and to "X:\" otherwise; "\rel" is relative to currentDir's root. A
// trailing separator of the input is kept. Returns false (out unchanged) for an empty path, a
// UNC path without server and share, or a relative path when currentDir is not absolute.
bool resolveWindowsPath(const std::u16string& path, const std::u16string& currentDir, std::u16string* out);

// The root of an absolute Windows-form path: "C:" for "C:\x", "\\server\share" for a UNC path;
// empty when the path is neither.
std::u16string windowsPathRoot(const std::u16string& path);

// True for "X:\..." (or "X:/...") and UNC paths: the forms that do not depend on a current
// directory.
bool isAbsoluteWindowsPath(const std::u16string& path);
