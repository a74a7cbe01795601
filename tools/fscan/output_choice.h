// Which writer a scan prints with: the format (a table for a person at a terminal, one path per
// line for a script, unless --format says), whether paths are escaped for a terminal, and
// whether their directories are dimmed in colour (--color, NO_COLOR).
#pragma once

#include <memory>

#include "output_sink.h"
#include "result_writer.h"
#include "scan_options.h"

struct OutputChoice {
  OutputFormat format = OutputFormat::Table;
  PathStyle style;
};

// What the scan's standard output is.
struct OutputTarget {
  bool terminal = false;          // a terminal (a console on Windows)
  const char* noColor = nullptr;  // the value of NO_COLOR; null when it is not set
  bool showsColour = true;        // the terminal takes colour sequences (a console may not)
};

// The format: --format (or -0: paths) when given, else the table on a terminal and paths
// elsewhere. Paths are escaped on a terminal. Colour only for the table and paths formats, and
// not with --count or -0: --color never, always, or (auto) on a terminal that shows colour when
// NO_COLOR is unset or empty.
OutputChoice chooseOutput(const ScanOptions& options, const OutputTarget& target);

// The writer of the choice: the count with --count, NUL-terminated paths with -0, else the
// writer of the format.
std::unique_ptr<ResultWriter> makeScanWriter(const ScanOptions& options, const OutputChoice& choice,
                                             OutputSink& out);
