// The test host's results object.
#include "host_results.h"

#include "host_monitor.h"
#include "ucrt_declarations.h"

// Collects the files the plug-in reports, in order, for the host. Both reporting slots check the
// calling thread and pass through keep, which copies directory and name into one owned path,
// because a record may be read only during the call. Broken rules go to the monitor, while the
// slots answer 0 regardless. The destructor frees the paths and their array.
HostResults::~HostResults() {
  if (monitorInPlugin())
    monitorFail("the plug-in destroyed the host's results object (during %s)", monitorCurrentCall());
  // Each path is its own allocation, which deleting the array alone would leave behind.
  for (size_t i = 0; i < count_; ++i) delete[] files_[i].path;
  delete[] files_;
}

uint64_t HostResults::count() const {
  monitorForbiddenSlot("results object", 0, "count");
  return count_;
}

int HostResults::addFileInfo(const FsFileInfo* info) {
  monitorHostCall("results slot 1 (addFileInfo)");
  if (info == nullptr) {
    monitorFail("results slot 1 (addFileInfo) got no record (during %s)", monitorCurrentCall());
    return 0;
  }
  // A record without the size flag counts as a failure but is still kept, with whatever size it
  // holds.
  if ((info->known & FS_FILE_INFO_SIZE_KNOWN) == 0) {
    monitorFail("results slot 1 (addFileInfo) got the record of \"%S\" without its size (during %s)",
                info->fileName != nullptr ? info->fileName : L"(no name)", monitorCurrentCall());
  }
  keep(info->directory, info->fileName, info->size, "results slot 1 (addFileInfo)");
  return 0;
}

int HostResults::addFile(const wchar_t* directory, const wchar_t* name, uint64_t size, uint32_t,
                         const wchar_t*, uint32_t, uint32_t) {
  monitorHostCall("results slot 2 (addFile)");
  keep(directory, name, size, "results slot 2 (addFile)");
  return 0;
}

void HostResults::keep(const wchar_t* directory, const wchar_t* name, uint64_t size, const char* what) {
  if (directory == nullptr || name == nullptr) {
    monitorFail("%s got a file without %s (during %s)", what, directory == nullptr ? "a directory" : "a name",
                monitorCurrentCall());
    return;
  }
  size_t directoryLength = wcslen(directory);
  size_t nameLength = wcslen(name);
  // Only reported, not repaired: "C:\a" and "b.txt" would be kept as "C:\ab.txt".
  if (directoryLength == 0 || directory[directoryLength - 1] != L'\\') {
    monitorFail("%s got the directory \"%S\", which does not end in a backslash (during %s)", what, directory,
                monitorCurrentCall());
  }
  if (count_ == room_) {
    // Room goes 0, 64, 128, 256: the 65th file triggers the second growth.
    size_t room = room_ == 0 ? 64 : room_ * 2;
    ReportedFile* grown = new ReportedFile[room];
    // The copy moves the path pointers, so the old array is deleted without freeing the paths.
    if (count_ > 0) memcpy(grown, files_, count_ * sizeof(ReportedFile));
    delete[] files_;
    files_ = grown;
    room_ = room;
  }
  wchar_t* path = new wchar_t[directoryLength + nameLength + 1];
  memcpy(path, directory, directoryLength * sizeof(wchar_t));
  // The extra character is the name's terminating null, which ends the joined path.
  memcpy(path + directoryLength, name, (nameLength + 1) * sizeof(wchar_t));
  files_[count_++] = ReportedFile{path, size};
}
