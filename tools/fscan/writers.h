// The writer of each output format; makeResultWriter picks one.
#pragma once

#include <memory>

#include "result_writer.h"

std::unique_ptr<ResultWriter> makeTableWriter(bool withChecksums, const PathStyle& style, OutputSink& out);
// terminator: '\n', or '\0' for -0.
std::unique_ptr<ResultWriter> makePathsWriter(char terminator, const PathStyle& style, OutputSink& out);
std::unique_ptr<ResultWriter> makeCsvWriter(bool withChecksums, OutputSink& out);
// documentForm: one JSON array; otherwise JSON Lines.
std::unique_ptr<ResultWriter> makeJsonWriter(bool withChecksums, bool documentForm, OutputSink& out);
// Counts the rows and writes their number and a line break at the end.
std::unique_ptr<ResultWriter> makeCountWriter(OutputSink& out);
