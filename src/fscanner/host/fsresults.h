// The host's results object as the plug-in sees it (FsResultsBase), and the replacement
// host's results: FsCallbackResults streams each file to a callback, FsResults collects them.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The direct walk's file record; defined by the file-information component.
struct FsFileInfo;

// Virtual operations in slot order (the destructor is declared last so that the numbering of
// the others is the same under every C++ ABI). The plug-in calls slot 1 or slot 2 once per
// file and ignores their results.
class FsResultsBase {
 public:
  // Slot 0: the number of files reported so far.
  virtual uint64_t count() const = 0;
  // Slot 1: one file as a record; read only during the call.
  virtual int addFileInfo(const FsFileInfo* info) = 0;
  // Slot 2: one file from the cache. directory is wide and ends in '\'; all texts are read
  // only during the call.
  virtual int addFile(const char16_t* directory, const char16_t* name, uint64_t size, uint32_t mode,
                      const char16_t* md5, uint32_t crc32, uint32_t q32) = 0;

  virtual ~FsResultsBase() {}
};

// One reported file with its texts copied.
struct FsResultRow {
  std::u16string directory;  // ends in '\'
  std::u16string name;
  uint64_t size = 0;
  uint32_t mode = 0;
  std::u16string md5;  // 32 lower-case hex digits, or "0" when not computed
  uint32_t crc32 = 0;
  uint32_t q32 = 0;
  bool fromFileInfo = false;  // reported through addFileInfo
};

// Turns a file record into a row; false when it cannot. Supplied by code that knows
// FsFileInfo (this library does not).
using FsFileInfoReader = std::function<bool(const FsFileInfo* info, FsResultRow* row)>;

// Streams every reported file to a callback as a row.
class FsCallbackResults : public FsResultsBase {
 public:
  using Sink = std::function<void(const FsResultRow& row)>;
  explicit FsCallbackResults(Sink sink, FsFileInfoReader reader = FsFileInfoReader());

  uint64_t count() const override { return count_; }
  // Without a reader, or when it fails, or for a null record, the file is not handed on; it
  // is counted in unreadFileInfos() and a traceMAX message says so.
  int addFileInfo(const FsFileInfo* info) override;
  // Null texts are taken as "".
  int addFile(const char16_t* directory, const char16_t* name, uint64_t size, uint32_t mode,
              const char16_t* md5, uint32_t crc32, uint32_t q32) override;

  void setFileInfoReader(FsFileInfoReader reader) { reader_ = std::move(reader); }
  uint64_t unreadFileInfos() const { return unread_; }

 private:
  Sink sink_;
  FsFileInfoReader reader_;
  uint64_t count_ = 0;
  uint64_t unread_ = 0;
};

// Collects every reported file, in the order reported.
class FsResults : public FsCallbackResults {
 public:
  explicit FsResults(FsFileInfoReader reader = FsFileInfoReader());
  FsResults(const FsResults&) = delete;
  FsResults& operator=(const FsResults&) = delete;

  const std::vector<FsResultRow>& rows() const { return rows_; }
  void clear() { rows_.clear(); }

 private:
  std::vector<FsResultRow> rows_;
};
