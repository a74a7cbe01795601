// The writer of each output format; makeResultWriter picks one.
#pragma once

#include <memory>

#include "result_writer.h"

std::unique_ptr<ResultWriter> makeTableWriter(bool withChecksums, bool forTerminal, OutputSink& out);
std::unique_ptr<ResultWriter> makeCsvWriter(bool withChecksums, OutputSink& out);
// documentForm: one JSON array; otherwise JSON Lines.
std::unique_ptr<ResultWriter> makeJsonWriter(bool withChecksums, bool documentForm, OutputSink& out);
