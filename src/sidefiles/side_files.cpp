// Reading and replacing the cache's side files.
#include "sidefiles/side_files.h"

#include "platform/platform.h"

FILE* openSideFile(const char16_t* path) {
  return path ? currentPlatform().openPrivateRead(path) : nullptr;
}

SideFileWriter::SideFileWriter(const char16_t* path) {
  if (!path) return;
  path_ = path;
  temporary_ = path_ + SIDE_FILE_TEMPORARY_SUFFIX;
  Platform& platform = currentPlatform();
  // A temporary file left by a process that stopped (or anything else of that name) goes first:
  // the new one is made afresh, never through what stood there.
  if (platform.entryExists(temporary_.c_str())) platform.removeFile(temporary_.c_str());
  file_ = platform.createPrivateFile(temporary_.c_str(), /*text=*/false);
}

SideFileWriter::~SideFileWriter() {
  if (file_) std::fclose(file_);
  if (!committed_ && !temporary_.empty()) currentPlatform().removeFile(temporary_.c_str());
}

bool SideFileWriter::commit() {
  if (!file_) return false;
  bool written = std::ferror(file_) == 0;
  written = std::fclose(file_) == 0 && written;
  file_ = nullptr;
  if (!written) return false;
  committed_ = currentPlatform().replaceFile(temporary_.c_str(), path_.c_str()) == 0;
  return committed_;
}
