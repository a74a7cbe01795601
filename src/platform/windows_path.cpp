// Textual resolution of Windows-form paths ("." and ".." segments, drive-relative forms).
#include "platform/windows_path.h"

#include <vector>

namespace {

bool isSeparator(char16_t c) {
  return c == u'\\' || c == u'/';
}

bool isDriveLetter(char16_t c) {
  return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

char16_t upper(char16_t c) {
  return (c >= u'a' && c <= u'z') ? char16_t(c - u'a' + u'A') : c;
}

// Length of the UNC root "\\server\share" at the start of path, or 0 when it has none.
size_t uncRootLength(const std::u16string& path) {
  if (path.size() < 2 || !isSeparator(path[0]) || !isSeparator(path[1])) return 0;
  size_t i = 2;
  size_t serverStart = i;
  while (i < path.size() && !isSeparator(path[i])) ++i;
  // "\\server" ends before any share and is no root.
  if (i == serverStart || i == path.size()) return 0;
  size_t shareStart = ++i;
  while (i < path.size() && !isSeparator(path[i])) ++i;
  // For "\\s\h\x" the server is unit 2, the share starts at 4 and the root length is 5. In
  // "\\s\\h" the share would be empty, which gives 0.
  return i == shareStart ? 0 : i;
}

// Appends the segments of text to segments, applying "." and "..".
void applySegments(const std::u16string& text, std::vector<std::u16string>* segments) {
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && isSeparator(text[i])) ++i;
    size_t start = i;
    while (i < text.size() && !isSeparator(text[i])) ++i;
    std::u16string segment = text.substr(start, i - start);
    // The segment is empty when text ends in separators.
    if (segment.empty() || segment == u".") continue;
    if (segment == u"..") {
      // At the root there is nothing to remove, so a surplus ".." is dropped.
      if (!segments->empty()) segments->pop_back();
      continue;
    }
    segments->push_back(segment);
  }
}

std::u16string withBackslashes(std::u16string text) {
  for (char16_t& c : text)
    if (c == u'/') c = u'\\';
  return text;
}

}  // namespace

std::u16string windowsPathRoot(const std::u16string& path) {
  // The drive-relative form "C:x" gives "C:" as well, so a root found here does not prove the path
  // absolute.
  if (path.size() >= 2 && isDriveLetter(path[0]) && path[1] == u':') return path.substr(0, 2);
  size_t unc = uncRootLength(path);
  return unc ? withBackslashes(path.substr(0, unc)) : std::u16string();
}

// Splits path into a root, a base taken from currentDir and the rest, then runs base and rest
// through one segment list, so ".." in path can climb out of currentDir. With "C:\work",
// "..\a\.\b\" drops "work" and gives "C:\a\b\".
bool resolveWindowsPath(const std::u16string& path, const std::u16string& currentDir, std::u16string* out) {
  if (path.empty()) return false;
  std::u16string root;
  std::u16string base;  // text below root that the path is relative to
  std::u16string rest;
  size_t unc = uncRootLength(path);
  // Without this test "\\server" would pass for a path below currentDir's root.
  if (!unc && path.size() >= 2 && isSeparator(path[0]) && isSeparator(path[1])) return false;
  if (unc) {
    root = withBackslashes(path.substr(0, unc));
    rest = path.substr(unc);
  } else if (path.size() >= 2 && isDriveLetter(path[0]) && path[1] == u':') {
    root = path.substr(0, 2);
    rest = path.substr(2);
    bool relative = rest.empty() || !isSeparator(rest[0]);
    std::u16string currentRoot = windowsPathRoot(currentDir);
    // Size 2 singles out a drive root from a UNC one. In "C:\work", "c:x" gives "c:\work\x", with
    // the letter as typed, while "D:x" has no base and gives "D:\x".
    if (relative && currentRoot.size() == 2 && upper(currentRoot[0]) == upper(root[0]))
      base = currentDir.substr(2);
  } else {
    root = windowsPathRoot(currentDir);
    if (root.empty()) return false;
    rest = path;
    if (!isSeparator(path[0])) base = currentDir.substr(root.size());
  }
  std::vector<std::u16string> segments;
  applySegments(base, &segments);
  applySegments(rest, &segments);
  std::u16string result = root;
  for (const std::u16string& segment : segments) result += u'\\' + segment;
  bool trailing = isSeparator(path.back()) && !segments.empty();
  // With no segments left the root still needs its backslash: "C:\a\.." gives "C:\", not "C:".
  if (segments.empty() || trailing) result += u'\\';
  *out = result;
  return true;
}

bool isAbsoluteWindowsPath(const std::u16string& path) {
  // The separator is required because "C:x" and "C:" depend on a current directory.
  if (path.size() >= 3 && isDriveLetter(path[0]) && path[1] == u':' && isSeparator(path[2])) return true;
  return uncRootLength(path) != 0;
}
