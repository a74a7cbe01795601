// A uniquely named directory below the system's temporary directory, made and removed (with
// everything in it) through the real platform of this build, whatever platform is installed.
#pragma once

#include <string>

class TempDirectory {
 public:
  TempDirectory();
  ~TempDirectory();
  TempDirectory(const TempDirectory&) = delete;
  TempDirectory& operator=(const TempDirectory&) = delete;

  // False when the directory could not be made (the tests using it should fail).
  bool ok() const { return ok_; }
  // The directory in Windows form, without a trailing backslash.
  const std::u16string& path() const { return path_; }
  // path() + "\" + relative.
  std::u16string join(const std::u16string& relative) const;
  // Writes bytes to the file at relative (creating or replacing it); false on failure.
  bool writeFile(const std::u16string& relative, const std::string& bytes) const;
  // Creates the directory at relative; false unless it was created.
  bool makeDir(const std::u16string& relative) const;

 private:
  bool ok_ = false;
  std::u16string path_;
};

// Removes the tree at path through the real platform: reparse points are removed, never
// entered. False when anything remains.
bool removeTree(const std::u16string& path);
