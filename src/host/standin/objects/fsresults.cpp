// The stand-in host's results objects: stream reported files to a callback or collect them.
#include "host/standin/objects/fsresults.h"

#include <utility>

#include "host/fs_fileinfo_record.h"
#include "host/standin/cclog/calling_thread.h"
#include "host/trace.h"

namespace {

// Passes each reported file to a callback while the reporting call is still running. Reports come
// in through addFileInfo, which reads them from a record, or through addFile, which takes loose
// values; both raise the same count before calling out. FsResults is the same streaming with a row
// callback that appends to its own vector.
std::u16string copyText(const char16_t* text) {
  return text != nullptr ? std::u16string(text) : std::u16string();
}

void assignText(std::u16string* target, const char16_t* text) {
  if (text != nullptr)
    target->assign(text);
  else
    target->clear();
}

std::u16string_view viewOf(const char16_t* text) {
  return text != nullptr ? std::u16string_view(text) : std::u16string_view();
}

}  // namespace

FsCallbackResults::FsCallbackResults(Sink sink) : sink_(std::move(sink)) {}

FsCallbackResults::FsCallbackResults(Sink sink, ViewSink viewSink)
    : sink_(std::move(sink)), viewSink_(std::move(viewSink)) {}

FsCallbackResults::~FsCallbackResults() {}

int FsCallbackResults::addFileInfo(const FsFileInfoRecord* info) {
  hostCallingThreadEntered("FsResults::addFileInfo");
  if (info == nullptr) {
    ++unread_;
    FS_TRACE(getCcLogFs(), MAX, __FUNCTION__,
             "FsCallbackResults::addFileInfo - file record not read (null record)\n");
    return 1;
  }
  // A new row leaves crc32 and q32 at zero; row_ could still hold the checksums of an earlier
  // addFile.
  FsResultRow row;
  row.directory = copyText(info->directory());
  row.name = copyText(info->fileName());
  row.size = info->storedSize();
  row.mode = info->storedMode();
  row.md5 = u"0";
  row.fromFileInfo = true;
  row.knownBits = info->knownBits();
  ++count_;
  if (sink_) sink_(row);
  return 0;
}

int FsCallbackResults::addFile(const char16_t* directory, const char16_t* name, uint64_t size, uint32_t mode,
                               const char16_t* md5, uint32_t crc32, uint32_t q32) {
  hostCallingThreadEntered("FsResults::addFile");
  // When a view sink is set, the row sink is not called for this file.
  if (viewSink_) {
    FsResultView file;
    file.directory = viewOf(directory);
    file.name = viewOf(name);
    file.size = size;
    file.mode = mode;
    file.md5 = viewOf(md5);
    file.crc32 = crc32;
    file.q32 = q32;
    ++count_;
    viewSink_(file);
    return 0;
  }
  // row_ still holds the previous file, so every field has to be written here, including the two
  // that addFile has no value for.
  assignText(&row_.directory, directory);
  assignText(&row_.name, name);
  row_.size = size;
  row_.mode = mode;
  assignText(&row_.md5, md5);
  row_.crc32 = crc32;
  row_.q32 = q32;
  row_.fromFileInfo = false;
  row_.knownBits = 0;
  ++count_;
  if (sink_) sink_(row_);
  return 0;
}

// The base is constructed before rows_, so the lambda may only be stored at this point; it first
// touches rows_ when a file is reported.
FsResults::FsResults() : FsCallbackResults([this](const FsResultRow& row) { rows_.push_back(row); }) {}

FsResults::~FsResults() {}
