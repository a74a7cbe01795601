// The stand-in host's results objects: stream reported files to a callback or collect them.
#include "host/standin/fsresults.h"

#include <utility>

#include "fs/fs_fileinfo.h"
#include "host/cclog.h"

namespace {

// Null becomes an empty string, because building a std::u16string from a null pointer is
// undefined.
std::u16string copyText(const char16_t* text) {
  return text != nullptr ? std::u16string(text) : std::u16string();
}

}  // namespace

FsCallbackResults::FsCallbackResults(Sink sink) : sink_(std::move(sink)) {}

FsCallbackResults::~FsCallbackResults() {}

int FsCallbackResults::addFileInfo(const FsFileInfo* info) {
  // A null record raises only unread_, so count() stays unchanged and the sink is not called.
  if (info == nullptr) {
    ++unread_;
    getCcLogFs()->traceMAX(__LINE__, __FILE__, __FUNCTION__,
                           "FsCallbackResults::addFileInfo - file record not read (null record)\n");
    return 1;
  }
  FsResultRow row;
  row.directory = copyText(info->directory());
  row.name = copyText(info->fileName());
  row.size = info->storedSize();
  row.mode = info->storedMode();
  // No hash is taken from the record: md5 gets the "not computed" mark, while crc32 and q32 keep
  // their default 0.
  row.md5 = u"0";
  row.fromFileInfo = true;
  row.knownBits = info->knownBits();
  ++count_;
  if (sink_) sink_(row);
  return 0;
}

int FsCallbackResults::addFile(const char16_t* directory, const char16_t* name, uint64_t size, uint32_t mode,
                               const char16_t* md5, uint32_t crc32, uint32_t q32) {
  FsResultRow row;
  row.directory = copyText(directory);
  row.name = copyText(name);
  row.size = size;
  row.mode = mode;
  // A null md5 ends up empty here, not "0".
  row.md5 = copyText(md5);
  row.crc32 = crc32;
  row.q32 = q32;
  // Counted before the sink runs, so count() read inside the callback already includes this file;
  // without a sink it still counts.
  ++count_;
  if (sink_) sink_(row);
  return 0;
}

// The base is built before rows_, which is fine as the lambda is only stored here. It holds this
// object's address, so a copied object's sink would still fill the original's rows_.
FsResults::FsResults() : FsCallbackResults([this](const FsResultRow& row) { rows_.push_back(row); }) {}

FsResults::~FsResults() {}
