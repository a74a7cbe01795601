// The writer of each output format; makeResultWriter picks one.
#pragma once

#include <cstdio>
#include <memory>

#include "result_writer.h"

std::unique_ptr<ResultWriter> makeTableWriter(bool withChecksums, FILE* out);
std::unique_ptr<ResultWriter> makeCsvWriter(bool withChecksums, FILE* out);
// documentForm: one JSON array; otherwise JSON Lines.
std::unique_ptr<ResultWriter> makeJsonWriter(bool withChecksums, bool documentForm, FILE* out);
