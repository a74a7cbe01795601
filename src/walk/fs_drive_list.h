// The process-wide drive list of the file-information records: every drive of the machine with
// its file system, built once in the process's life, then only read.
#pragma once

#include "paths/drive_entry.h"

// The list, built on the first call (under the thread-safe initialisation of a function-local
// static, with a DriveHelper made then and kept to the end of the process, and the media mask
// 31). Later calls answer the same list unchanged, whatever drives come and go.
const DriveList& fileInfoDriveList();

// True when fsName begins with "fat" without regard to case (FAT, FAT32, exFAT does not). False
// for null.
bool fileSystemIsFat(const char16_t* fsName);

// True when an entry of the process-wide list has a drive text equal, without regard to case,
// to fullPath up to and including its first colon, and a FAT file system. False for a path
// without a colon.
bool isOnFatDrive(const char16_t* fullPath);
