// Writers of the files a scan reports, one per output format. Each writes to a sink as rows
// arrive; fscan's sink holds the output back until the provider's answer is a success.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "output_sink.h"
#include "scan_options.h"

// One reported file as it is printed. path and name are the printed bytes (path_text.h),
// which need not be UTF-8.
struct PrintedRow {
  std::string path;
  std::string name;
  uint64_t size = 0;
  uint32_t mode = 0;  // the mode word
  std::string md5;    // 32 lower-case hex digits, or "0" when not computed
  uint32_t crc32 = 0;
  uint32_t q32 = 0;
};

// How a path is shown by the formats for a person and for scripts (table, paths): escaped for
// a terminal, and with its directory part dimmed in colour (path_style.h). The other formats
// ignore it: CSV and JSON always hold the exact bytes, never colour.
struct PathStyle {
  bool escape = false;
  bool colour = false;
};

class ResultWriter {
 public:
  virtual ~ResultWriter() {}
  // Called once before the first row (a header, an opening bracket).
  virtual void begin() = 0;
  // A writer may hold rows back and write them to the sink some at a time.
  virtual void row(const PrintedRow& row) = 0;
  // Called once after the last row, also when there was none; writes all that is held.
  virtual void end() = 0;
};

// A writer of format to out (not owned). withChecksums adds the MD5, CRC-32 and Q32 columns.
//   table  a header line, then SIZE right-aligned, MODE as hex, [MD5 CRC32 Q32,] PATH last;
//          the path's bytes exactly as printed, or, for a terminal (style.escape), with the
//          control characters and the bytes that are not UTF-8 escaped (terminalText), and
//          its directory dimmed with style.colour.
//   paths  each path followed by a line break, shown as in the table.
//   csv    RFC 4180: a header record, CRLF line ends, a field in double quotes (inner quotes
//          doubled) when it holds a comma, quote, CR or LF; the path's bytes exactly.
//   json   one array of objects; jsonl one object per line. Members "path", "name", "size",
//          "mode" [, "md5", "crc32", "q32"]. A path or name that is not UTF-8 is written with
//          U+FFFD for each byte that is not, and its exact bytes follow in "path_bytes" /
//          "name_bytes" as lower-case hex (present only then).
std::unique_ptr<ResultWriter> makeResultWriter(OutputFormat format, bool withChecksums, OutputSink& out,
                                               const PathStyle& style = PathStyle());

// bytes as a terminal may be given them: C0 controls, DEL and the C1 controls U+0080..U+009F as
// \t, \n, \r or \xHH (a C1 control by its two UTF-8 bytes), and each byte that is not part of
// well-formed UTF-8 as \xHH; everything else (a backslash too) as it is.
std::string terminalText(const std::string& bytes);
