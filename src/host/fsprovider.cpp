// The default bodies of the host's provider base class. This file depends on nothing else,
// so the library that exports FsProvider can compile it too.
#include "host/fsprovider.h"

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
