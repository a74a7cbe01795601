// The drive map of the native build: letters to POSIX directories, and path translation.
#include "platform/posix/posix_drive_map.h"

#include <unistd.h>

#include <array>
#include <cstdlib>
#include <mutex>

#include "host/trace.h"
#include "platform/drive_map.h"
#include "platform/utf8_text.h"
#include "platform/windows_path.h"

namespace {

// Keeps one process-wide table from drive letters to POSIX root directories and uses it to
// translate paths in both directions. The table is built on first use from a default and the
// environment, and can then be changed by text or letter by letter. Every later access takes its
// lock and copies out what it needs, so no caller holds a reference into the table. Translation
// toward POSIX looks up one letter, while translation toward Windows form compares the path with
// every mapped root.
struct DriveMap {
  std::mutex lock;
  std::array<std::string, 26> roots;  // empty: not mapped
};

// Strips trailing slashes but keeps "/" itself.
std::string normalisedRoot(std::string root) {
  while (root.size() > 1 && root.back() == '/') root.pop_back();
  // The prefix test in nativeToWindowsPath relies on this form: it expects the slash after the
  // root, not as its last character. "/mnt/data//" becomes "/mnt/data".
  return root;
}

// Index 0 to 25 regardless of case, so 'd' and 'D' both give 3; -1 for anything else, which
// callers must check before indexing roots.
int letterIndex(char16_t letter) {
  if (letter >= u'a' && letter <= u'z') letter = char16_t(letter - u'a' + u'A');
  return (letter >= u'A' && letter <= u'Z') ? letter - u'A' : -1;
}

// Applies text to map (the caller holds the map's lock or owns it alone).
int applyText(const std::string& spec, DriveMap* map) {
  int applied = 0;
  size_t start = 0;
  // With <= the last entry is handled even when empty; end + 1 then passes the size and ends the
  // loop.
  while (start <= spec.size()) {
    size_t end = spec.find(';', start);
    if (end == std::string::npos) end = spec.size();
    std::string entry = spec.substr(start, end - start);
    size_t equals = entry.find('=');
    std::string letter = equals == std::string::npos ? std::string() : entry.substr(0, equals);
    if (letter.size() == 2 && letter[1] == ':') letter.pop_back();
    int index = letter.size() == 1 ? letterIndex(static_cast<unsigned char>(letter[0])) : -1;
    std::string root = equals == std::string::npos ? std::string() : entry.substr(equals + 1);
    if (index >= 0 && !root.empty() && root[0] == '/') {
      // A letter given twice keeps its last root, yet both entries are counted.
      map->roots[index] = normalisedRoot(root);
      ++applied;
    } else if (!entry.empty()) {
      // An empty entry, as after a trailing ';', is skipped without a trace.
      FS_TRACE(getCcLogFs(), MAX, __FUNCTION__, "::driveMap - drive map entry '%s' ignored\n", entry.c_str());
    }
    start = end + 1;
  }
  return applied;
}

DriveMap& driveMap() {
  static DriveMap* map = [] {
    DriveMap* m = new DriveMap;  // lives for the process: used by static destructors too
    // Set before the environment text is applied, so that an entry for C can replace it.
    m->roots[2] = "/";
    const char* text = std::getenv("FS_DRIVE_MAP");
    if (text) applyText(text, m);
    return m;
  }();
  return *map;
}

// Returns a copy because another thread may change the root once the lock is released. The lock is
// not recursive, so this must not be called with it held.
std::string rootOf(int index) {
  DriveMap& map = driveMap();
  std::lock_guard<std::mutex> guard(map.lock);
  return map.roots[index];
}

}  // namespace

int applyDriveMapText(const std::string& text) {
  DriveMap& map = driveMap();
  std::lock_guard<std::mutex> guard(map.lock);
  return applyText(text, &map);
}

bool setDriveMapping(char16_t letter, const std::string& nativeRoot) {
  int index = letterIndex(letter);
  if (index < 0 || nativeRoot.empty() || nativeRoot[0] != '/') return false;
  DriveMap& map = driveMap();
  std::lock_guard<std::mutex> guard(map.lock);
  map.roots[index] = normalisedRoot(nativeRoot);
  return true;
}

bool removeDriveMapping(char16_t letter) {
  int index = letterIndex(letter);
  if (index < 0) return false;
  DriveMap& map = driveMap();
  std::lock_guard<std::mutex> guard(map.lock);
  bool had = !map.roots[index].empty();
  // An empty root marks the letter as unmapped; the default for C does not come back.
  map.roots[index].clear();
  return had;
}

bool driveMapping(char16_t letter, std::string* nativeRoot) {
  int index = letterIndex(letter);
  if (index < 0) return false;
  std::string root = rootOf(index);
  if (root.empty()) return false;
  *nativeRoot = root;
  return true;
}

std::vector<char16_t> mappedDriveLetters() {
  std::vector<char16_t> letters;
  DriveMap& map = driveMap();
  std::lock_guard<std::mutex> guard(map.lock);
  for (int i = 0; i < 26; ++i)
    if (!map.roots[i].empty()) letters.push_back(char16_t(u'A' + i));
  return letters;
}

char16_t driveLetterOfRoot(const std::u16string& root) {
  if (root.size() < 2 || root.size() > 3 || root[1] != u':') return 0;
  if (root.size() == 3 && root[2] != u'\\' && root[2] != u'/') return 0;
  int index = letterIndex(root[0]);
  return index < 0 ? 0 : char16_t(u'A' + index);
}

bool windowsToNativePath(const std::u16string& windowsPath, std::string* native) {
  if (windowsPath.size() < 2 || windowsPath[1] != u':') return false;
  std::string root;
  if (!driveMapping(windowsPath[0], &root)) return false;
  std::string result = root;
  size_t i = 2;
  while (i < windowsPath.size()) {
    while (i < windowsPath.size() && (windowsPath[i] == u'\\' || windowsPath[i] == u'/')) ++i;
    size_t start = i;
    while (i < windowsPath.size() && windowsPath[i] != u'\\' && windowsPath[i] != u'/') ++i;
    if (i == start) break;
    std::string name;
    if (!utf16ToUtf8(windowsPath.substr(start, i - start), Utf8NameMapping::Name, &name)) return false;
    // A root of "/" already ends in a slash, so "C:\tmp" gives "/tmp" and not "//tmp".
    if (result.back() != '/') result += '/';
    result += name;
  }
  *native = result;
  return true;
}

bool nativeToWindowsPath(const std::string& native, std::u16string* windowsPath) {
  if (native.empty() || native[0] != '/') return false;
  int best = -1;
  size_t bestLength = 0;
  for (char16_t letter : mappedDriveLetters()) {
    std::string root = rootOf(letter - u'A');
    // The character after the root must be a slash or the end: "/mnt/data" holds "/mnt/data/a" but
    // not "/mnt/database".
    bool inside = root == "/" || (native.compare(0, root.size(), root) == 0 &&
                                  (native.size() == root.size() || native[root.size()] == '/'));
    // Letters come in ascending order, so the strict comparison leaves equal roots to the lowest
    // one.
    if (inside && (best < 0 || root.size() > bestLength)) {
      best = letter - u'A';
      bestLength = root.size();
    }
  }
  if (best < 0) return false;
  std::u16string result;
  result += char16_t(u'A' + best);
  result += u':';
  size_t i = bestLength;  // the names below the root
  while (i < native.size()) {
    while (i < native.size() && native[i] == '/') ++i;
    size_t start = i;
    while (i < native.size() && native[i] != '/') ++i;
    if (i == start) break;
    result += u'\\';
    result += utf8ToUtf16(native.substr(start, i - start), Utf8NameMapping::Name);
  }
  // The root itself has no names below it and needs its separator: "C:" becomes "C:\".
  if (result.size() == 2) result += u'\\';
  *windowsPath = result;
  return true;
}

bool windowsFormPath(const std::string& nativePath, std::u16string* path) {
  if (nativePath.empty() || !path) return false;
  std::string absolute = nativePath;
  if (absolute[0] != '/') {
    // With a null buffer getcwd allocates the text itself, hence the free below.
    char* cwd = getcwd(nullptr, 0);
    if (!cwd) return false;
    absolute = std::string(cwd) + "/" + absolute;
    free(cwd);
  }
  // "." and ".." are resolved on the Windows form, as every other path of the seam.
  std::u16string windows;
  return nativeToWindowsPath(absolute, &windows) && resolveWindowsPath(windows, std::u16string(), path);
}

bool windowsFormName(const std::string& nativeName, std::u16string* name) {
  if (!name) return false;
  *name = utf8ToUtf16(nativeName, Utf8NameMapping::Name);
  return true;
}
