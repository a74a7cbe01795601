// Walks that the index tests compare: one through the index that criteria choose, one over every
// record with the same criteria evaluated on each, and the locales they are run in.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class FS_Table;

// The name of a locale whose case mapping reaches beyond A..Z (the first that this C library
// knows of "C.UTF-8" and "English_United States.1252"), or null when there is none.
const char* wideLocaleName();

// Sets the locale named (or, for "wide", wideLocaleName()) for the life of the object and puts
// the C locale back at its end. active() is false when the locale does not exist.
class LocaleScope {
 public:
  explicit LocaleScope(const std::string& name);
  ~LocaleScope();
  bool active() const { return active_; }

 private:
  bool active_ = false;
};

// The ids a record set of table yields for criteria (ordered as it yields them); *usedIndex
// tells whether the record set chose an index for them. Capped at a million steps.
std::vector<uint32_t> indexedWalk(FS_Table& table, const std::u16string& criteria, bool caseSensitive,
                                  bool* usedIndex);
// The ids, ascending, of the live records for which criteria, evaluated on each record that a
// walk without criteria reads, select the record.
std::vector<uint32_t> fullWalk(FS_Table& table, const std::u16string& criteria, bool caseSensitive);
