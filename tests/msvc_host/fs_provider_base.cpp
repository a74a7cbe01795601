// The bodies of the FsProvider class that a provider DLL exports for the host: it has no
// members, so copying copies nothing, and shutdown and reset answer 0. Its pure slots (init,
// auxOperation, executeQueryEx) call _purecall, which tells it and ends the process.
#include "fs_provider.h"

FsProvider::FsProvider() {}

FsProvider::FsProvider(const FsProvider&) {}

FsProvider& FsProvider::operator=(const FsProvider&) {
  return *this;
}

FsProvider::~FsProvider() {}

int FsProvider::shutdown(const FsConfig*) {
  return 0;
}

int FsProvider::reset(const FsConfig*) {
  return 0;
}
