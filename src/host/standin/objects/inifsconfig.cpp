// The stand-in host's configuration reader over an INI-style file.
#include "host/standin/objects/inifsconfig.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "host/standin/cclog/calling_thread.h"
#include "host/standin/text_file.h"
#include "host/trace.h"

// Keeps configuration values as text in a map of sections, each a map of keys, and converts them
// only when a getter asks. loadFile reads a file and passes it to loadText, which sends each key
// line through set. Both set and find fold names with foldName, which is what makes lookups ignore
// ASCII case. The getters return the caller's default when a key is missing, and the integer and
// boolean ones also when its text does not convert.
IniFsConfig::IniFsConfig() : object_(this, &ownOptions_) {}

IniFsConfig::IniFsConfig(FsHostOptions* options) : object_(this, options) {}

IniFsConfig::~IniFsConfig() {}

// Only A to Z change, whatever the locale, so the bytes of non-ASCII UTF-8 characters pass
// through. Null folds to "", the section of keys that stand before any header.
std::string IniFsConfig::foldName(const char* name) {
  std::string s = name != nullptr ? name : "";
  for (char& c : s) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return s;
}

// Uses find rather than operator[], so a lookup does not create sections or keys. The pointer
// refers into the map and is good only until that key is removed.
const std::string* IniFsConfig::find(const char* section, const char* key) const {
  auto sec = sections_.find(foldName(section));
  if (sec == sections_.end()) return nullptr;
  auto it = sec->second.find(foldName(key));
  return it == sec->second.end() ? nullptr : &it->second;
}

bool IniFsConfig::hasKey(const char* section, const char* key) const {
  hostCallingThreadEntered("FsConfig::hasKey");
  return find(section, key) != nullptr;
}

long IniFsConfig::getIntValue(const char* section, const char* key, long defaultValue) const {
  hostCallingThreadEntered("FsConfig::getIntValue");
  const std::string* v = find(section, key);
  if (v == nullptr || v->empty()) return defaultValue;
  char* end = nullptr;
  errno = 0;
  long n = std::strtol(v->c_str(), &end, 10);
  // The whole value must be one decimal number that fits a long: "42" gives 42, but "42x" stops at
  // the x and yields the default. errno is cleared beforehand because strtol does not reset it on
  // success.
  if (errno != 0 || end == v->c_str() || *end != 0) return defaultValue;
  return n;
}

bool IniFsConfig::getBoolValue(const char* section, const char* key, bool defaultValue) const {
  hostCallingThreadEntered("FsConfig::getBoolValue");
  const std::string* v = find(section, key);
  if (v == nullptr) return defaultValue;
  std::string f = foldName(v->c_str());
  if (f == "true" || f == "1" || f == "yes") return true;
  if (f == "false" || f == "0" || f == "no") return false;
  // Other texts, such as "on" or an empty value, count as not set.
  return defaultValue;
}

std::string IniFsConfig::getValue(const char* section, const char* key, const char* defaultValue) const {
  hostCallingThreadEntered("FsConfig::getValue");
  const std::string* v = find(section, key);
  if (v != nullptr) return *v;
  return defaultValue != nullptr ? defaultValue : "";
}

bool IniFsConfig::loadFile(const char* path) {
  std::string text;
  if (path == nullptr || !readWholeFile(path, &text)) return false;
  loadText(text);
  return true;
}

void IniFsConfig::loadText(const std::string& text) {
  std::string section;
  size_t pos = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;  // UTF-8 byte-order mark
  int lineNo = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    // Trimming also removes the carriage return that a CRLF file leaves at the end of each line.
    std::string line = trimBlanks(text.substr(pos, end - pos));
    pos = end + 1;
    ++lineNo;
    if (line.empty() || line[0] == ';' || line[0] == '#') continue;
    if (line[0] == '[' && line.back() == ']') {
      section = trimBlanks(line.substr(1, line.size() - 2));
      continue;
    }
    // The first '=' splits the line, so "a=b=c" sets key "a" to "b=c".
    size_t eq = line.find('=');
    std::string key = eq == std::string::npos ? std::string() : trimBlanks(line.substr(0, eq));
    if (key.empty()) {
      FS_TRACE(getCcLogFs(), MAX, __FUNCTION__, "IniFsConfig::loadText - line %d skipped: '%s'\n", lineNo,
               line.c_str());
      continue;
    }
    set(section.c_str(), key.c_str(), trimBlanks(line.substr(eq + 1)).c_str());
  }
}

void IniFsConfig::set(const char* section, const char* key, const char* value) {
  if (key == nullptr) return;
  std::string sec = foldName(section);
  // Removal may leave an empty section behind, which find treats like a missing key. An empty
  // value, in contrast, is stored and hasKey reports it.
  if (value == nullptr) {
    auto it = sections_.find(sec);
    if (it != sections_.end()) it->second.erase(foldName(key));
    return;
  }
  sections_[sec][foldName(key)] = value;
}
