// The stand-in host's results objects: FsCallbackResults streams each reported file to a
// callback, FsResults collects them.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "host/abi/fsresults_object.h"
#include "host/fsresults.h"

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
  // For a row from addFileInfo: the record's known bits (FSINFO_* of host/fs_fileinfo.h); size
  // and mode hold the record's stored values, meaningful where their bits are set.
  uint32_t knownBits = 0;
};

// One file reported through addFile, its texts read where the provider holds them: valid only
// while the sink runs. A null text is an empty view.
struct FsResultView {
  std::u16string_view directory;  // ends in '\'
  std::u16string_view name;
  uint64_t size = 0;
  uint32_t mode = 0;
  std::u16string_view md5;
  uint32_t crc32 = 0;
  uint32_t q32 = 0;
};

// Streams every reported file to a callback as a row.
class FsCallbackResults {
 public:
  // The row handed to the sink is valid until the sink returns (its storage is reused).
  using Sink = std::function<void(const FsResultRow& row)>;
  // A sink of the files of addFile as views, which copies nothing; the files of addFileInfo
  // still go to the row sink (when there is one).
  using ViewSink = std::function<void(const FsResultView& file)>;
  explicit FsCallbackResults(Sink sink);
  FsCallbackResults(Sink sink, ViewSink viewSink);
  ~FsCallbackResults();
  FsCallbackResults(const FsCallbackResults&) = delete;
  FsCallbackResults& operator=(const FsCallbackResults&) = delete;

  // The results object in the host's layout, for executeQueryEx; valid while these results live.
  FsResultsBase* object() { return object_.object(); }

  uint64_t count() const { return count_; }
  // Reads the record's stored directory, file name, size, mode and known bits as they stand
  // (a missing text is taken as ""; nothing is completed from the file system); MD5 "0", no
  // CRC-32 or Q32. A null record is not handed on: it is counted in unreadFileInfos() and a
  // traceMAX message says so.
  int addFileInfo(const FsFileInfoRecord* info);
  // Null texts are taken as "".
  int addFile(const char16_t* directory, const char16_t* name, uint64_t size, uint32_t mode,
              const char16_t* md5, uint32_t crc32, uint32_t q32);

  uint64_t unreadFileInfos() const { return unread_; }

 private:
  Sink sink_;
  ViewSink viewSink_;
  FsResultRow row_;  // the row handed to the sink, its strings reused from file to file
  uint64_t count_ = 0;
  uint64_t unread_ = 0;
  FsResultsObject<FsCallbackResults> object_{this};
};

// Collects every reported file, in the order reported.
class FsResults : public FsCallbackResults {
 public:
  FsResults();
  ~FsResults();
  FsResults(const FsResults&) = delete;
  FsResults& operator=(const FsResults&) = delete;

  const std::vector<FsResultRow>& rows() const { return rows_; }
  void clear() { rows_.clear(); }

 private:
  std::vector<FsResultRow> rows_;
};
