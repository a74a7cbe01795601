// The threads fscan gives the provider when neither --threads nor the configuration says how
// many: one per processor, at most FSCAN_THREADS_MOST_BY_DEFAULT. Measured on a generated tree
// of a million files (bench/walk) on 15 processors, a build and a refresh gained up to about 8
// to 10 threads and lost past 12 (the directory lookups of the status calls stop scaling in the
// kernel, and the one thread that writes the rows sets the pace); 8 leaves the rest of a large
// machine to its other work.
#pragma once

#include <cstdint>

constexpr uint32_t FSCAN_THREADS_MOST_BY_DEFAULT = 8;
// The default when the number of processors is not known (0).
constexpr uint32_t FSCAN_THREADS_UNKNOWN_PROCESSORS = 4;

// The default for a machine of processors processors (0: not known).
uint32_t fscanDefaultThreads(unsigned processors);
// The default for this machine.
uint32_t fscanDefaultThreads();
