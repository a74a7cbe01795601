// The test tree for the real provider.
#include "fscan/scan_tree.h"

#include "fscan/fscan_process.h"
#include "path_text.h"
#include "platform/platform.h"

// Writes a small directory tree below a temporary directory and notes each file's printed path and
// byte size as it goes, so tests compare a scan with what was really written. The constructor
// makes the tree through add, which fills files_ under keys from pathOf, and filesEndingWith picks
// subsets of that map. A failed step leaves ok_ false, so ok must be checked before the map is
// relied on. A separate helper makes a wide, uniform tree for longer scans.
const char16_t* const ODD_NAME =
    u"odd\xDCFF"
    u"name.txt";

ScanTree::ScanTree(const TempDirectory& temp, bool withOddName) : temp_(temp) {
  // Parents come before their children, and the && chain stops at the first failure.
  ok_ = temp.ok() && temp.makeDir(u"tree") && temp.makeDir(u"tree\\sub") &&
        temp.makeDir(u"tree\\sub\\deep") && temp.makeDir(u"tree\\empty") && add(u"a.txt", "abc") &&
        add(u"b.md", "# title\n") && add(u"comma, name.txt", "12345") && add(u"sub\\c.txt", "") &&
        add(u"sub\\deep\\d.bin", std::string(1000, 'x')) && add(u"sub\\deep\\e.md", "e") &&
        add(u"caf\u00e9 cr\u00e8me.txt", "accents");
  if (ok_ && withOddName) ok_ = add(ODD_NAME, "odd");
  root_ = machinePath(temp.join(u"tree"));
  cacheDir_ = machinePath(temp.join(u"cache"));
}

bool ScanTree::add(const std::u16string& relative, const std::string& content) {
  if (!temp_.writeFile(u"tree\\" + relative, content)) return false;
  // Reached only after the write succeeded, so files_ names no file that failed.
  files_[pathOf(relative)] = content.size();
  return true;
}

std::string ScanTree::pathOf(const std::u16string& relative) const {
  // fscan prints UTF-8 on Windows, where the narrow form of a path is the ANSI code page's.
  std::u16string path = temp_.join(u"tree\\" + relative);
  return platformIsWindows() ? wideToBytes(path, false) : machinePath(path);
}

std::map<std::string, uint64_t> ScanTree::filesEndingWith(std::initializer_list<const char*> suffixes) const {
  std::map<std::string, uint64_t> kept;
  for (const auto& file : files_) {
    for (const char* suffix : suffixes) {
      std::string s = suffix;
      // The size test comes first because the unsigned subtraction would wrap for a path shorter
      // than the suffix. A file matching two suffixes is kept once, as the map ignores a repeated
      // key.
      if (file.first.size() >= s.size() && file.first.compare(file.first.size() - s.size(), s.size(), s) == 0)
        kept.insert(file);
    }
  }
  return kept;
}

bool makeWideTree(const TempDirectory& temp, const std::u16string& relative, int directories,
                  int filesPerDirectory) {
  if (!temp.makeDir(relative)) return false;
  for (int d = 0; d < directories; ++d) {
    std::string dir = "directory-" + std::to_string(d);
    // Widening char by char is right only because these names are ASCII.
    std::u16string wideDir = relative + u"\\" + std::u16string(dir.begin(), dir.end());
    if (!temp.makeDir(wideDir)) return false;
    for (int f = 0; f < filesPerDirectory; ++f) {
      std::string name = "file-with-a-longer-name-" + std::to_string(f) + ".dat";
      if (!temp.writeFile(wideDir + u"\\" + std::u16string(name.begin(), name.end()), name)) return false;
    }
  }
  return true;
}
