// The default cache home and its creation.
#include "cache_home.h"

#include <cstdlib>

#include "host/provider_keys.h"
#include "platform/arguments.h"
#include "platform/platform.h"

namespace {

// Works out where the cache lives and, when asked, creates that place. chooseCacheHome ties the
// parts together: it takes --cache-dir first, then the home of the configuration that
// loadFscanConfig has read, then the default, and passes only the first and last through
// cacheHomePath or prepareCacheHome. Results are in Windows form on every platform, while error
// texts show the user's own spelling.
constexpr int CSIDL_LOCAL_APP_DATA = 0x1C;

// An unset, empty or relative value gives an empty string, so the caller moves on to its next
// choice.
std::string absoluteVariable(const char* name) {
  const char* value = std::getenv(name);
  return (value != nullptr && value[0] == '/') ? std::string(value) : std::string();
}

// Creates every missing directory of path (Windows form) from its root down, each for the user
// alone (0700 whatever the umask): ~/.cache made here holds nothing of anybody else, and a folder
// that the umask left writable by a group would be refused by the cache as others' to change.
// What already stands is left as it is. True when the last one exists afterwards.
bool createDirectoryChain(const std::u16string& path) {
  Platform& platform = currentPlatform();
  FsCreateDirResult last = FsCreateDirResult::Failed;
  for (size_t i = 0; i <= path.size(); ++i) {
    if (i < path.size() && path[i] != u'\\') continue;
    std::u16string prefix = path.substr(0, i);
    if (prefix.size() < 3 || prefix.back() == u':') continue;  // the drive root itself
    last = platform.createPrivateDirectory(prefix.c_str(), nullptr);
  }
  return last != FsCreateDirResult::Failed;
}

}  // namespace

std::string defaultCacheHome() {
  if (platformIsWindows()) {
    std::u16string folder;
    std::string text;
    if (!currentPlatform().folderPath(CSIDL_LOCAL_APP_DATA, &folder) || !argumentFromWide(folder, &text))
      return std::string();
    return text + "\\fscan";
  }
  std::string cache = absoluteVariable("XDG_CACHE_HOME");
  if (!cache.empty()) return cache + "/fscan";
  std::string home = absoluteVariable("HOME");
  return home.empty() ? home : home + "/.cache/fscan";
}

// dir (argument text) absolute in Windows form, without a trailing separator.
bool cacheHomePath(const std::string& dir, std::u16string* windowsForm, std::string* error) {
  std::u16string path;
  if (dir.empty() || !argumentPath(dir, &path)) {
    *error = "cannot use '" + dir + "' as the cache directory";
    return false;
  }
  while (path.size() > 3 && path.back() == u'\\') path.pop_back();
  *windowsForm = path;
  return true;
}

bool prepareCacheHome(const std::string& dir, std::u16string* windowsForm, std::string* error) {
  std::u16string path;
  if (!cacheHomePath(dir, &path, error)) return false;
  if (!createDirectoryChain(path)) {
    *error = "cannot create the cache directory '" + dir + "'";
    return false;
  }
  *windowsForm = path;
  return true;
}

std::u16string cacheHomeFor(const std::u16string& home, bool checksums) {
  if (!checksums) return home;
  return home + (home.back() == u'\\' ? u"" : u"\\") + u"checksums";
}

bool loadFscanConfig(const ScanOptions& options, IniFsConfig* config, std::string* error) {
  std::string path;
  if (options.configFile.empty()) return true;
  if (argumentToSystemNarrow(options.configFile, &path) && config->loadFile(path.c_str())) return true;
  *error = "cannot read the configuration file '" + options.configFile + "'";
  return false;
}

bool configuredGlobalCache(const IniFsConfig& config) {
  return config.getValue(PROVIDER_SECTION, PROVIDER_GLOBAL_CACHE_KEY, PROVIDER_GLOBAL_CACHE_DEFAULT) ==
         "true";
}

bool chooseCacheHome(const ScanOptions& options, const IniFsConfig& config, bool create, std::u16string* home,
                     std::string* error) {
  if (options.cacheDir.empty() && config.hasKey(PROVIDER_SECTION, PROVIDER_HOME_KEY)) {
    // The configuration's narrow text, read as the provider reads it.
    std::string configured = config.getValue(PROVIDER_SECTION, PROVIDER_HOME_KEY, "");
    // An empty configured home is an error and does not fall back to the default. A usable one is
    // returned as converted, neither trimmed nor created, even with create set.
    if (!currentPlatform().toWide(configured.c_str(), home) || home->empty()) {
      *error = "the configured home '" + configured + "' cannot be used";
      return false;
    }
    return true;
  }
  std::string dir = options.cacheDir.empty() ? defaultCacheHome() : options.cacheDir;
  if (dir.empty()) {
    *error = "no cache directory: set HOME or XDG_CACHE_HOME, or give --cache-dir";
    return false;
  }
  return create ? prepareCacheHome(dir, home, error) : cacheHomePath(dir, home, error);
}

void prepareChecksumHome(const ScanOptions& options) {
  IniFsConfig config;
  std::u16string home;
  std::string error;
  if (!loadFscanConfig(options, &config, &error) || !chooseCacheHome(options, config, true, &home, &error))
    return;
  currentPlatform().createPrivateDirectory(cacheHomeFor(home, true).c_str(), nullptr);
}
