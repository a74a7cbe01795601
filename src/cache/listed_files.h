// The files of one directory listing as the refresh keeps them until the directory's stored
// rows are reconciled: the few fields a row holds, the names side by side in one buffer, and a
// table from name to entry. Cleared and refilled for each directory, it keeps its storage, so
// that a directory costs no allocation per file once the buffers have grown to its size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/platform.h"

class ListedFiles {
 public:
  static constexpr size_t NONE = size_t(-1);

  // Forgets the entries, keeping the storage.
  void clear();
  // Keeps the attributes, size, id, name and short name of data.
  void add(const FsFindData& data);
  // Builds the table from name to entry; find answers nothing before it.
  void index();
  // The first entry named name (compared exactly), or NONE.
  size_t find(const char16_t* name) const;

  size_t size() const { return entries_.size(); }
  uint32_t attributes(size_t i) const { return entries_[i].attributes; }
  uint64_t fileSize(size_t i) const { return entries_[i].size; }
  const char16_t* name(size_t i) const { return names_.data() + entries_[i].name; }
  const char16_t* shortName(size_t i) const { return names_.data() + entries_[i].shortName; }
  // Marks entry i as having its row; answers whether it had one already.
  bool markStored(size_t i);
  bool stored(size_t i) const { return stored_[i] != 0; }
  // Fills data with entry i (its times zero).
  void copyTo(size_t i, FsFindData* data) const;

 private:
  struct Entry {
    uint32_t attributes;
    uint64_t size;
    FsFileId id;
    size_t name;  // offsets into names_, each name ending with a null
    size_t shortName;
    uint32_t hash;
  };

  // Appends text (at most capacity units with its null) and its null; answers its offset.
  size_t append(const char16_t* text, size_t capacity);

  std::vector<Entry> entries_;
  std::u16string names_;
  std::vector<uint8_t> stored_;
  std::vector<uint32_t> slots_;  // open addressing: entry index + 1, 0 for an empty slot
};
