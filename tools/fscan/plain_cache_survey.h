// The survey of the plain cache (the scans' own, not the checksum cache) for the commands that
// act on its trees (update, forget): where the options place it, read as status reads it.
#pragma once

#include <string>

#include "scan_options.h"
#include "survey/cache_survey.h"

// Surveys the plain cache; false with *error (a line for the user) and *status (1 failure, 2
// busy) when its trees cannot be had: the configuration or the cache directory is wrong, another
// process holds the cache, or the cache is refused or damaged. A missing cache has no trees.
bool surveyPlainCache(const ScanOptions& options, CacheSurvey* survey, std::string* error, int* status);
