// The built provider library, loaded by its name as the host loads it, and small helpers that
// drive it as the host does.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "host/abi/fsprovider_calls.h"
#include "host/fsprovider.h"
#include "host/standin/objects/inifsconfig.h"

// createProvider of the provider library, loaded once for the process (never unloaded, so what
// the library keeps for its life is not taken for a leak). Null when the library or its entry
// cannot be found; *error then says why.
FsCreateProviderFunction providerEntry(std::string* error);

// Deletes a provider through slot 0, as the host's delete does.
struct ProviderDeleter {
  void operator()(FsProvider* provider) const { providerDelete(provider); }
};
using ProviderPtr = std::unique_ptr<FsProvider, ProviderDeleter>;

// A configuration with "home" (unless null) and "globalCache" (unless null) in the provider's
// section.
std::unique_ptr<IniFsConfig> providerConfig(const char* home, const char* globalCache = nullptr);

// The narrow form of a wide path (the platform's conversion).
std::string narrowPath(const std::u16string& path);

// The names in directory (without "." and ".."), sorted; empty when it cannot be listed.
std::vector<std::u16string> directoryNames(const std::u16string& directory);

// Whether an entry exists at path.
bool pathExists(const std::u16string& path);

// The calling user's name as the platform gives it.
std::u16string currentUser();
