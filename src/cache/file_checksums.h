// The checksums of a listed file, named by its directory (ending in a backslash) and its name, as
// the scan stores them and the checksum filter checks them.
#pragma once

#include <cstdint>

#include "checksums/checksums.h"

// Computes the checksums record.types asks for over directory + name, each part in the narrow
// code page of at most 260 bytes. computeChecksums' code; CHECKSUMS_OPEN_FAILED when a part has
// no narrow form or is longer.
int32_t checksumListedFile(const char16_t* directory, const char16_t* name, ChecksumRecord& record);
