// The host's configuration keys, read from a key file into memory.
#include "host/zytcfg.h"

#include <cstdio>
#include <map>
#include <mutex>
#include <string>

#include "host/standin/cclog/calling_thread.h"
#include "host/standin/text_file.h"
#include "host/standin/zytcfg/key_store.h"

namespace {

// Holds one process-wide map of keys behind a mutex. hostKeysLoadFile, hostKeysSet and
// hostKeysClear change it, and ZytCfg::getKey reads it. All of them reach it through store() and
// hold the mutex while they touch the map. A missing key and a key set to "" both read as an empty
// String.
struct KeyStore {
  std::mutex mutex;
  std::map<std::string, std::string> keys;
};

KeyStore& store() {
  static KeyStore* s = new KeyStore;  // never destroyed: keys may be read at process exit
  return *s;
}

// Parses the key file's text into keys.
void parseKeys(const std::string& text, std::map<std::string, std::string>* keys) {
  size_t pos = 0;
  if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) pos = 3;  // UTF-8 byte-order mark
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    std::string line = trimBlanks(text.substr(pos, end - pos));
    pos = end + 1;
    if (line.empty() || line[0] == '#') continue;
    // Only the first '=' separates, so "a=b=c" gives key "a" the value "b=c".
    size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    std::string key = trimBlanks(line.substr(0, eq));
    if (key.empty()) continue;
    (*keys)[key] = trimBlanks(line.substr(eq + 1));
  }
}

}  // namespace

String ZytCfg::getKey(const String& key) {
  hostCallingThreadEntered("ZytCfg::getKey");
  KeyStore& s = store();
  std::lock_guard<std::mutex> lock(s.mutex);
  auto it = s.keys.find(static_cast<const char*>(key));
  // The String is built under the lock because c_str() points into the map, where a writer could
  // replace the text.
  return String(it == s.keys.end() ? "" : it->second.c_str());
}

bool hostKeysLoadFile(const char* path) {
  std::string text;
  std::map<std::string, std::string> keys;
  bool ok = path != nullptr && readWholeFile(path, &text);
  if (ok) parseKeys(text, &keys);
  KeyStore& s = store();
  std::lock_guard<std::mutex> lock(s.mutex);
  // Reading and parsing happen before the lock is taken, so readers do not wait for the file.
  // After a failed read keys is still empty, and the swap therefore empties the store.
  s.keys.swap(keys);
  return ok;
}

void hostKeysSet(const char* key, const char* value) {
  if (key == nullptr) return;
  KeyStore& s = store();
  std::lock_guard<std::mutex> lock(s.mutex);
  if (value == nullptr) {
    s.keys.erase(key);
  } else {
    s.keys[key] = value;
  }
}

void hostKeysClear() {
  KeyStore& s = store();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.keys.clear();
}
