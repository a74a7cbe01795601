// The checksums of a listed file, named by its directory (ending in a backslash) and its name, as
// the checksum filter of an extraction checks them.
#pragma once

#include <cstdint>

#include "checksums/checksums.h"

// Computes the checksums record.types asks for over directory + name, opened by the wide path
// as computeChecksums(record, path) opens it (never a narrow name, no link followed, no wait, no
// device opened). computeChecksums' code; CHECKSUMS_OPEN_FAILED when the path would pass
// FS_MAX_PATH units.
int32_t checksumListedFile(const char16_t* directory, const char16_t* name, ChecksumRecord& record);
