// Bringing a stored tree up to date directory by directory.
#include "cache/tree_refresh.h"

#include <utility>

#include "cache/cache_files.h"
#include "cache/cache_row.h"
#include "cache/cache_search.h"
#include "cache/fs_cache.h"
#include "cache/tree_builder.h"
#include "host/cputhreshold.h"
#include "store/fs_record_set.h"
#include "store/fs_table.h"
#include "walk/directory_walker.h"
#include "walk/mode_word.h"

namespace {

bool sameText(const char16_t* stored, const std::u16string& listed) {
  return listed == (stored != nullptr ? stored : u"");
}

}  // namespace

void TreeRefresh::beginDirectory(uint32_t id) {
  levels_.emplace_back();
  levels_.back().id = id;
  if (added_.count(id) == 0) loadSubdirectories(levels_.back());
}

uint32_t TreeRefresh::subdirectory(const FsFindData& data, uint32_t parentId) {
  Level& parent = levels_.back();
  auto stored = parent.storedSubdirectories.find(data.name);
  if (stored == parent.storedSubdirectories.end()) {
    uint32_t id = builder_.addDirectory(data, parentId);
    added_.insert(id);
    return id;
  }
  uint32_t id = stored->second;
  parent.storedSubdirectories.erase(stored);
  ++builder_.directoriesScanned_;
  return id;
}

void TreeRefresh::file(const char16_t* prefix, const FsFindData& data) {
  ++builder_.filesScanned_;
  if (builder_.filesScanned_ % CpuThreshold::CPU_THROTTLE_NO_OF_SCANNED_FILES_FACTOR == 0)
    CpuThreshold::doIteration();
  if (!builder_.owner_.acceptFile(query_, data.name)) return;
  Level& level = levels_.back();
  if (level.prefix.empty()) level.prefix = prefix;
  FetchedEntry entry;
  entry.attributes = data.attributes;
  entry.size = data.size;
  entry.name = data.name;
  entry.shortName = data.shortName;
  level.files.push_back(std::move(entry));
}

void TreeRefresh::endDirectory(uint32_t id, int32_t result) {
  Level& level = levels_.back();
  // A walk that timed out fails the query and the cache is discarded: its rows do not matter.
  if (result != FS_WALK_TIMEOUT) {
    reconcileFiles(level);
    for (const auto& gone : level.storedSubdirectories) builder_.removeTree(gone.second);
  }
  added_.erase(id);
  levels_.pop_back();
}

void TreeRefresh::loadSubdirectories(Level& level) {
  FS_Table* table = builder_.files_.directoriesTable();
  FS_RecordSet* set = nullptr;
  table->openRecordSet(&set);
  if (!set) return;
  CacheSearch& search = builder_.search_;
  search.selectByNumber(set, search.byParentId(), u"parentid", u"PARENTID", level.id);
  for (bool found = set->moveFirst(); found; found = set->moveNext()) {
    const char16_t* name = cell(set, DIR_PATHNAME)->getText();
    level.storedSubdirectories[name ? name : u""] = uint32_t(cell(set, DIR_ID)->getInt32());
  }
  search.noteRead(set);
  table->closeRecordSet(&set);
}

void TreeRefresh::reconcileFiles(Level& level) {
  std::map<std::u16string, size_t> listed;
  for (size_t i = 0; i < level.files.size(); ++i) listed.emplace(level.files[i].name, i);
  std::vector<bool> stored(level.files.size(), false);
  if (added_.count(level.id) == 0) {
    FS_Table* table = builder_.files_.filesTable();
    FS_RecordSet* set = nullptr;
    table->openRecordSet(&set);
    if (!set) return;
    CacheSearch& search = builder_.search_;
    search.selectByNumber(set, search.byPathId(), u"pathid", u"PATHID", level.id);
    for (bool found = set->moveFirst(); found; found = set->moveNext()) {
      const char16_t* name = cell(set, FILE_FILENAME)->getText();
      auto match = listed.find(name ? name : u"");
      if (match == listed.end() || stored[match->second]) {
        builder_.noteWrite(set->deleteCurrent());
        continue;
      }
      stored[match->second] = true;
      const FetchedEntry& entry = level.files[match->second];
      int32_t mode = int32_t(listingModeWord(entry.attributes, entry.name.c_str(), entry.shortName.c_str()));
      if (cell(set, FILE_SIZE)->getInt64() == int64_t(entry.size) &&
          cell(set, FILE_ATTR)->getInt32() == mode &&
          sameText(cell(set, FILE_SHORTFILENAME)->getText(), entry.shortName))
        continue;
      cell(set, FILE_SIZE)->setInt64(int64_t(entry.size));
      cell(set, FILE_ATTR)->setInt32(mode);
      cell(set, FILE_SHORTFILENAME)->setText(entry.shortName.c_str());
      builder_.noteWrite(set->update());
    }
    search.noteRead(set);
    table->closeRecordSet(&set);
  }
  FsFindData data;
  for (size_t i = 0; i < level.files.size(); ++i) {
    if (stored[i]) continue;
    copyEntry(level.files[i], &data);
    builder_.storeFile(level.prefix.c_str(), data, level.id);
  }
}
