// The provider's own operations beyond a query, asked through auxOperation (slot 2) by a host of
// this project (fscan): an operation number chosen so that no other host's number is likely to
// be it, and a request whose first word is its own size, which the provider checks before it
// reads the rest. Any other number, or a request of another size, is ignored (answer 0), as
// auxOperation does for every host.
#pragma once

#include <cstdint>

// Drops one tree from the cache: its rows (unless keepRows: a tree inside another tree, whose
// rows are that tree's too) and its walk report, so that the next query of its path builds it.
constexpr int FS_AUX_FORGET_TREE = 0x46535446;  // "FSTF"

struct FsForgetTreeRequest {
  uint32_t size = sizeof(FsForgetTreeRequest);
  uint32_t timeoutMs = 0;          // for the cache's lock, as a query's
  const char16_t* path = nullptr;  // the tree's root as the cache names it (Windows form)
  uint8_t keepRows = 0;
  uint8_t found = 0;  // set by the provider: the cache held a tree of that path
};
// auxOperation's answer for it: FS_PROVIDER_SUCCESS (found says whether anything went),
// FS_PROVIDER_FAILURE, or FS_PROVIDER_BUSY when the lock was not had within timeoutMs.
