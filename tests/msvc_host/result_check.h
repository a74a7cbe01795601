// Compares what a query reported with the test tree.
#pragma once

#include "host_results.h"
#include "test_tree.h"

enum class TreeFilter { EXE_AND_DLL, EVERY_FILE };

// Every tree file the filter keeps must be reported exactly once with its size, and nothing
// else at all; paths compare as Windows compares them (without case). Each difference is a
// failure naming the query. True when they agree.
bool compareWithTree(const HostResults& results, const TestTree& tree, TreeFilter filter, const char* query);
