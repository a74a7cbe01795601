// The test host's results object: keeps a copy of every file the plug-in reports, through slot 1
// (a file record) or slot 2 (a file from the cache). Slot 0 is not the plug-in's to call.
#pragma once

#include "fs_results.h"

struct ReportedFile {
  wchar_t* path;  // directory and name joined
  uint64_t size;
};

class HostResults : public FsResultsBase {
 public:
  HostResults() = default;
  ~HostResults() override;
  HostResults(const HostResults&) = delete;
  HostResults& operator=(const HostResults&) = delete;

  uint64_t count() const override;
  int addFileInfo(const FsFileInfo* info) override;
  int addFile(const wchar_t* directory, const wchar_t* name, uint64_t size, uint32_t mode, const wchar_t* md5,
              uint32_t crc32, uint32_t q32) override;

  size_t reportedCount() const { return count_; }
  const ReportedFile& reported(size_t index) const { return files_[index]; }

 private:
  // Keeps directory + name with size; what = the slot, for messages.
  void keep(const wchar_t* directory, const wchar_t* name, uint64_t size, const char* what);

  ReportedFile* files_ = nullptr;
  size_t count_ = 0;
  size_t room_ = 0;
};
