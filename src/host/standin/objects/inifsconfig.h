// The stand-in host's configuration reader over an INI-style file.
#pragma once

#include <map>
#include <string>

#include "host/abi/fsconfig_object.h"
#include "host/fshostoptions.h"

// File form: "[section]" lines open a section; "key=value" lines set a key of the current
// section (keys before any section belong to section ""); lines whose first non-blank
// character is ';' or '#' are comments; blanks around names and values are trimmed; a later
// line for the same key wins. Section and key names compare without regard to ASCII case, as
// in Windows INI files; values are kept exactly.
class IniFsConfig {
 public:
  // Carries its own FsHostOptions (all zero).
  IniFsConfig();
  // Carries options (not owned, may be null).
  explicit IniFsConfig(FsHostOptions* options);
  ~IniFsConfig();
  IniFsConfig(const IniFsConfig&) = delete;
  IniFsConfig& operator=(const IniFsConfig&) = delete;

  // The configuration in the host's layout, for createProvider, shutdown and reset; valid while
  // this configuration lives.
  FsConfig* object() { return object_.object(); }
  // The host options object the configuration carries; may be null.
  FsHostOptions* hostOptions() const { return object_.hostOptions(); }

  bool hasKey(const char* section, const char* key) const;
  long getIntValue(const char* section, const char* key, long defaultValue) const;
  bool getBoolValue(const char* section, const char* key, bool defaultValue) const;
  std::string getValue(const char* section, const char* key, const char* defaultValue) const;

  // Adds the keys of the file at path to those already set (the file's lines win). Lines that
  // are neither a section, a key nor a comment are skipped with a traceMAX message.
  // False when the file cannot be read: nothing is then changed.
  bool loadFile(const char* path);
  // The same over text in memory.
  void loadText(const std::string& text);

  // Sets key of section to value (a null value removes the key).
  void set(const char* section, const char* key, const char* value);

 private:
  static std::string foldName(const char* name);
  const std::string* find(const char* section, const char* key) const;

  FsHostOptions ownOptions_;
  FsConfigObject<IniFsConfig> object_;
  std::map<std::string, std::map<std::string, std::string>> sections_;  // folded names
};
