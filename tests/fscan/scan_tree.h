// A small real tree for the tests that run fscan over the real provider, and what fscan must
// report for it.
#pragma once

#include <map>
#include <string>

#include "support/temp_directory.h"

class ScanTree {
 public:
  // Makes <temp>\tree with files in it and below it, and names <temp>\cache for the cache.
  // withOddName adds a file whose name holds a byte that is not UTF-8 (native build only).
  ScanTree(const TempDirectory& temp, bool withOddName);

  bool ok() const { return ok_; }
  // The tree's root and the cache home in this build's own form.
  const std::string& root() const { return root_; }
  const std::string& cacheDir() const { return cacheDir_; }
  // Every file: printed path (this build's own form) -> size.
  const std::map<std::string, uint64_t>& files() const { return files_; }
  // The printed path of a file given by its path below the tree ('\' separated).
  std::string pathOf(const std::u16string& relative) const;
  // The files whose printed path ends with one of the suffixes.
  std::map<std::string, uint64_t> filesEndingWith(std::initializer_list<const char*> suffixes) const;

 private:
  bool add(const std::u16string& relative, const std::string& content);

  const TempDirectory& temp_;
  bool ok_ = false;
  std::string root_, cacheDir_;
  std::map<std::string, uint64_t> files_;
};

// Makes relative (below temp) with directories subdirectories of filesPerDirectory files each,
// for the tests that need a scan to take a while; false when a file cannot be made.
bool makeWideTree(const TempDirectory& temp, const std::u16string& relative, int directories,
                  int filesPerDirectory);

// The name of the odd file (a 0xFF byte in it) as the tree makes it.
extern const char16_t* const ODD_NAME;
