// Chooses the writer of an output format.
#include "result_writer.h"

#include "writers.h"

std::unique_ptr<ResultWriter> makeResultWriter(OutputFormat format, bool withChecksums, OutputSink& out,
                                               bool forTerminal) {
  switch (format) {
    case OutputFormat::Csv:
      return makeCsvWriter(withChecksums, out);
    case OutputFormat::Json:
      return makeJsonWriter(withChecksums, true, out);
    case OutputFormat::JsonLines:
      return makeJsonWriter(withChecksums, false, out);
    case OutputFormat::Table:
      break;
  }
  return makeTableWriter(withChecksums, forTerminal, out);
}
