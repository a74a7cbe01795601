// The listed files of one directory and their table by name.
#include "cache/listed_files.h"

#include <algorithm>

namespace {

// FNV-1a over the code units of a null-terminated name.
uint32_t hashName(const char16_t* name) {
  uint32_t hash = 2166136261u;
  for (; *name != 0; ++name) {
    hash ^= uint32_t(*name);
    hash *= 16777619u;
  }
  return hash;
}

// The length of text, a name in a buffer of capacity units (its last unit ends it if no null
// comes before).
size_t boundedLength(const char16_t* text, size_t capacity) {
  size_t length = 0;
  while (length + 1 < capacity && text[length] != 0) ++length;
  return length;
}

bool sameName(const char16_t* a, const char16_t* b) {
  for (; *a != 0 && *a == *b; ++a, ++b) {
  }
  return *a == *b;
}

}  // namespace

void ListedFiles::clear() {
  entries_.clear();
  names_.clear();
  stored_.clear();
  slots_.clear();
}

size_t ListedFiles::append(const char16_t* text, size_t capacity) {
  size_t offset = names_.size();
  names_.append(text, boundedLength(text, capacity));
  names_.push_back(u'\0');
  return offset;
}

void ListedFiles::add(const FsFindData& data) {
  Entry entry;
  entry.attributes = data.attributes;
  entry.size = data.size;
  entry.id = data.id;
  entry.name = append(data.name, FS_MAX_PATH);
  entry.shortName = append(data.shortName, sizeof(data.shortName) / sizeof(data.shortName[0]));
  entry.hash = 0;
  entries_.push_back(entry);
  stored_.push_back(0);
}

void ListedFiles::index() {
  size_t capacity = 16;
  while (capacity < 2 * entries_.size()) capacity *= 2;
  slots_.assign(capacity, 0);
  const size_t mask = capacity - 1;
  for (size_t i = 0; i < entries_.size(); ++i) {
    entries_[i].hash = hashName(name(i));
    size_t slot = entries_[i].hash & mask;
    // A name listed twice keeps its first entry: the later one finds no row and gets its own.
    bool listedBefore = false;
    for (; slots_[slot] != 0; slot = (slot + 1) & mask) {
      size_t other = slots_[slot] - 1;
      if (entries_[other].hash == entries_[i].hash && sameName(name(other), name(i))) {
        listedBefore = true;
        break;
      }
    }
    if (!listedBefore) slots_[slot] = uint32_t(i + 1);
  }
}

size_t ListedFiles::find(const char16_t* wanted) const {
  if (slots_.empty()) return NONE;
  uint32_t hash = hashName(wanted);
  const size_t mask = slots_.size() - 1;
  for (size_t slot = hash & mask; slots_[slot] != 0; slot = (slot + 1) & mask) {
    size_t i = slots_[slot] - 1;
    if (entries_[i].hash == hash && sameName(name(i), wanted)) return i;
  }
  return NONE;
}

bool ListedFiles::markStored(size_t i) {
  bool before = stored_[i] != 0;
  stored_[i] = 1;
  return before;
}

void ListedFiles::copyTo(size_t i, FsFindData* data) const {
  *data = FsFindData();
  data->attributes = attributes(i);
  data->size = fileSize(i);
  data->id = entries_[i].id;
  // Each name came from a buffer of the same size, so that it fits with its null.
  const char16_t* longName = name(i);
  const char16_t* short83 = shortName(i);
  std::copy(longName, longName + std::char_traits<char16_t>::length(longName), data->name);
  std::copy(short83, short83 + std::char_traits<char16_t>::length(short83), data->shortName);
}
