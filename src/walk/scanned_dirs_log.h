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

// The log's file name (ASCII).
constexpr const char* SCANNED_DIRS_LOG_NAME = "traceZYT_scanned_dirs.log";

// Opens the log (replacing it) and writes the header: 0 when *file is open, 1 when it could not
// be opened (*file null, errno set). The path is the value of "common_trace_path", a backslash
// and the file name, in Windows form; it is opened through the platform's native form of that
// path, so that natively it lands in the directory its drive is mapped to. The file is the
// user's own (Platform::createPrivateFile): a link, another user's file or a file with a second
// name there is refused, and nothing is emptied. *file is overwritten: open only while no log
// is open.
int openScannedDirsLog(FILE** file);
// One directory line for the search pattern: the time stamp, a blank and the pattern in single
// quotes, in the platform's narrow text (when it cannot convert the pattern, the pattern's
// ASCII units are written as they are and every other unit as '?'). Nothing
// when file is null.
void logScannedDir(FILE* file, const char16_t* pattern);
// text and a line break; nothing when file is null.
void logScannedDirsLine(FILE* file, const char* text);
// Closes an open log and nulls *file.
void closeScannedDirsLog(FILE** file);
// "trace_nested_folder_limit": 0..99999, 4 when unset, not all digits, or out of range.
int32_t getTraceNestedFolderLimit();
// Local time of the platform's calendar clock as "%Y-%m-%dT%H:%M:%S"; empty when formatting
// fails.
std::string currentTimeStamp();
