// The cache's side files (ex_hash, pr_hash, fsc_dir.report, the integrity record): small files
// beside the tables, read and written whole.
//
// A side file is read through the platform's one safe open (Platform::openPrivateRead: no link
// followed, no wait on a FIFO or a device, the user's own regular file only); anything else in
// its place reads as no file, which costs the roots it held a rebuild, never a hang. It is
// written under a temporary name (the file's name + ".new") and then put in place of the old one
// in one step (Platform::replaceFile), so that a process that stops half way leaves the old file
// whole, and whatever stood under the name (a link, a FIFO) is replaced, never written through.
#pragma once

#include <cstdio>
#include <string>

// The suffix of a side file's temporary name.
constexpr const char16_t* SIDE_FILE_TEMPORARY_SUFFIX = u".new";

// Opens the side file at path for binary reading; null when it is missing or refused.
FILE* openSideFile(const char16_t* path);

// A side file being written: file() takes the bytes, commit() puts them in place.
class SideFileWriter {
 public:
  // Creates the temporary file of path (a stale entry of that name is removed first); file() is
  // null when it cannot be made.
  explicit SideFileWriter(const char16_t* path);
  // Removes the temporary file unless it was committed.
  ~SideFileWriter();
  SideFileWriter(const SideFileWriter&) = delete;
  SideFileWriter& operator=(const SideFileWriter&) = delete;

  FILE* file() const { return file_; }
  // Closes the temporary file and puts it in place of path; false, with the old file left as it
  // was, when a write, the close or the replacement failed.
  bool commit();

 private:
  std::u16string path_;
  std::u16string temporary_;
  FILE* file_ = nullptr;
  bool committed_ = false;
};
