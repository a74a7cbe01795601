// Temporary directories for the tests, with every path in both forms: the Windows form that
// createMmFile takes and the real path the test checks with std::filesystem.
#pragma once

#include <filesystem>
#include <string>

// A fresh directory below the system's temporary directory, removed with everything in it.
class TestDirectory {
 public:
  TestDirectory();
  ~TestDirectory();
  TestDirectory(const TestDirectory&) = delete;
  TestDirectory& operator=(const TestDirectory&) = delete;

  // The real path of name inside the directory.
  std::filesystem::path realPath(const std::string& name) const;
  // The same path in Windows form.
  std::u16string windowsPath(const std::string& name) const;

 private:
  std::filesystem::path root_;
};

// The Windows form of a real path. On the native build a spare drive letter is mapped to the
// system's temporary directory for it, so the path must lie below that directory.
std::u16string windowsFormOf(const std::filesystem::path& real);

// A name no other test run uses at the same time (for files and mutexes).
std::string uniqueName(const std::string& stem);
