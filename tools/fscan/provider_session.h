// One provider as fscan uses it: the configuration the host hands over (the cache home in
// section "fscanner.provider_remote_cache"), the loaded library and the provider it made.
#pragma once

#include <memory>
#include <string>

#include "host/standin/objects/inifsconfig.h"
#include "provider_library.h"
#include "scan_options.h"

class FsProvider;

class ProviderSession {
 public:
  ProviderSession() = default;
  // Destroys the provider (which closes and compacts its cache and releases its lock), then
  // unloads the library.
  ~ProviderSession();
  ProviderSession(const ProviderSession&) = delete;
  ProviderSession& operator=(const ProviderSession&) = delete;

  // Reads --config, places the cache home (--cache-dir, else the configuration's "home", else
  // the user's cache directory, created when missing; a checksum cache one level below), points
  // the scanned-directories log there, sets the checksum option, loads the provider library
  // and calls createProvider. False with *error set when any step fails.
  bool open(const ScanOptions& options, const char* argv0, bool checksums, std::string* error);

  // Whether the cache home of a checksum cache exists (reset leaves a missing one alone).
  static bool checksumHomeExists(const ScanOptions& options, std::string* error);

  FsProvider* provider() const { return provider_; }
  IniFsConfig* config() { return &config_; }
  // The cache home handed to the provider, as fscan prints paths (the machine's own form unless
  // --windows-paths), for messages.
  const std::string& home() const { return home_; }

  // Destroys the provider now (as the destructor does).
  void close();

 private:
  IniFsConfig config_;
  ProviderLibrary library_;
  FsProvider* provider_ = nullptr;
  std::string home_;
};
