// Chooses the writer of an output format.
#include "result_writer.h"

#include "writers.h"

// Maps an output format to its writer, handing the path style only to the paths and table writers.
std::unique_ptr<ResultWriter> makeResultWriter(OutputFormat format, bool withChecksums, OutputSink& out,
                                               const PathStyle& style) {
  switch (format) {
    case OutputFormat::Paths:
      return makePathsWriter('\n', style, out);
    case OutputFormat::Csv:
      return makeCsvWriter(withChecksums, out);
    case OutputFormat::Json:
      return makeJsonWriter(withChecksums, true, out);
    case OutputFormat::JsonLines:
      return makeJsonWriter(withChecksums, false, out);
    // Leaves the switch, so the final return also serves a value no case names.
    case OutputFormat::Table:
      break;
  }
  return makeTableWriter(withChecksums, style, out);
}
