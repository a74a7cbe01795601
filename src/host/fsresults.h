// The host's results object (FsResultsBase): the plug-in calls slot 1 or slot 2 once per file
// and ignores their answers. The object is the host's and laid out by the host's compiler, so the
// plug-in reaches it only through host/abi/fsresults_calls.h; a host of this project presents its
// own results with host/abi/fsresults_object.h. Slots in order:
//   0 count() -> uint64_t: the files reported so far
//   1 addFileInfo(const FsFileInfoRecord* info) -> int: one file as a record (host/fs_fileinfo_record.h),
//   read
//     only during the call
//   2 addFile(directory, name, size, mode, md5, crc32, q32) -> int: one file from the cache;
//     directory (wide, ending in '\'), name and md5 (wide) are read only during the call
//   3 the destructor
#pragma once

class FsResultsBase;
