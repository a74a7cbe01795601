// The real tree the test host queries, made in a folder of its own below the temporary folder:
// names with spaces, Greek and CJK letters, *.exe and *.dll files of known sizes among others
// (one of them empty, one named like an .exe that is not one), nested folders and an empty one.
// The same folder holds the plug-in's cache home.
#pragma once

#include "freestanding.h"
#include "wide_path.h"

struct TreeFile {
  const wchar_t* relativePath;  // below the tree's root
  uint32_t size;
  bool exeOrDll;  // kept by the criteria [FILENAME]=={"*.exe","*.dll"}
};

extern const TreeFile TREE_FILES[];
extern const size_t TREE_FILE_COUNT;

class TestTree {
 public:
  // Makes <temp>\msvc-host-<process>-<ticks> with the tree in it, and fills the files (byte j
  // of file i is (31 i + j) mod 256). False, with the failure told, when any step fails.
  bool create();
  // Removes the whole folder (links inside are removed as links, never followed).
  void remove();

  // The folder, and the tree's root inside it.
  const wchar_t* folder() const { return folder_.text(); }
  const wchar_t* root() const { return root_.text(); }
  // The full path of TREE_FILES[index].
  WidePath filePath(size_t index) const;

 private:
  WidePath folder_;
  WidePath root_;
};
