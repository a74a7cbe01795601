// The scanned-directories trace log: while the cache is built, the directories the scan enters
// down to a configured depth are listed with a time stamp in "traceZYT_scanned_dirs.log" in the
// directory named by the configuration key "common_trace_path".
//
//   LIST OF SCANNED DIRECTORIES DURING SOFTWARE SCAN:
//   2026-01-31T08:15:00 'C:\Program Files\*'
//   ...
//   <the build summary>
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

// Opens the log (replacing it) and writes the header: 0 when *file is open, 1 when it could not
// be opened (*file null, errno set).
int openScannedDirsLog(FILE** file);
// One directory line for the search pattern; nothing when file is null.
void logScannedDir(FILE* file, const char16_t* pattern);
// text and a line break; nothing when file is null.
void logScannedDirsLine(FILE* file, const char* text);
// Closes an open log and nulls *file.
void closeScannedDirsLog(FILE** file);
// "trace_nested_folder_limit": 0..99999, 4 when unset, not all digits, or out of range.
int32_t getTraceNestedFolderLimit();
// Local time now as "%Y-%m-%dT%H:%M:%S"; empty when formatting fails.
std::string currentTimeStamp();
