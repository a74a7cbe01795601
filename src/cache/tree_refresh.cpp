// Bringing a stored tree up to date directory by directory.
#include "cache/tree_refresh.h"

#include <string>
#include <utility>

#include "cache/cache_files.h"
#include "cache/cache_row.h"
#include "cache/cache_search.h"
#include "cache/tree_builder.h"
#include "host/cputhreshold.h"
#include "store/fs_record_set.h"
#include "store/fs_table.h"
#include "walk/directory_walker.h"
#include "walk/mode_word.h"

namespace {

// A null stored text equals an empty one. The loop stops at the first difference or at the end of
// stored, so "abc" against "abcd" ends on 0 against 'd' and is unequal.
bool sameText(const char16_t* stored, const char16_t* listed) {
  if (stored == nullptr) stored = u"";
  for (; *stored != 0 && *stored == *listed; ++stored, ++listed) {
  }
  return *stored == *listed;
}

}  // namespace

void TreeRefresh::beginDirectory(uint32_t id) {
  // Growing the vector can move the levels, so a Level reference taken before this call must not
  // be used after it.
  if (depth_ == levels_.size()) levels_.emplace_back();
  Level& level = levels_[depth_++];
  level.id = id;
  level.storedSubdirectories.clear();
  level.files.clear();
  level.prefix.clear();
  level.directory.reset();
  // A directory added by this refresh has no stored rows, so its map stays empty and each
  // subdirectory in it counts as new.
  if (added_.count(id) == 0) loadSubdirectories(level);
}

// A match is taken out of the parent's map, so what is left there at endDirectory is what the
// listing lacked. Names compare exactly: stored "Docs" and listed "docs" give a new row, and the
// old tree is removed.
uint32_t TreeRefresh::subdirectory(const FsFindData& data, uint32_t parentId) {
  Level& parent = current();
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

void TreeRefresh::file(const char16_t* prefix, const FsFindData& data, const DirectoryHandle& directory) {
  ++builder_.filesScanned_;
  if (builder_.filesScanned_ % CpuThreshold::CPU_THROTTLE_NO_OF_SCANNED_FILES_FACTOR == 0)
    CpuThreshold::doIteration();
  Level& level = current();
  // The first file sets the prefix and handle for the whole directory. Without files both stay
  // empty, and reconcileFiles then has nothing to store through them.
  if (level.prefix.empty()) level.prefix = prefix;
  if (!level.directory) level.directory = directory;
  level.files.add(data);
}

void TreeRefresh::endDirectory(uint32_t id, int32_t result) {
  Level& level = current();
  // A walk that timed out fails the query and the cache is discarded: its rows do not matter.
  if (result != FS_WALK_TIMEOUT) {
    // This must come before the handle is reset, because storeFile may read new files through it,
    // and before added_ forgets the ID, which reconcileFiles looks up.
    reconcileFiles(level);
    for (const auto& gone : level.storedSubdirectories) builder_.removeTree(gone.second);
  }
  level.directory.reset();
  added_.erase(id);
  // The level itself stays in levels_ for the next directory at this depth, so each beginDirectory
  // needs exactly one endDirectory, after a timeout too.
  --depth_;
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

// Works in two passes: the stored rows are held against the listing, which marks the files that
// have a row, then the files left unmarked are stored as new.
void TreeRefresh::reconcileFiles(Level& level) {
  ListedFiles& files = level.files;
  if (added_.count(level.id) == 0) {
    FS_Table* table = builder_.files_.filesTable();
    FS_RecordSet* set = nullptr;
    table->openRecordSet(&set);
    if (!set) return;
    files.index();
    CacheSearch& search = builder_.search_;
    search.selectByNumber(set, search.byPathId(), u"pathid", u"PATHID", level.id);
    for (bool found = set->moveFirst(); found; found = set->moveNext()) reconcileRow(set, files);
    search.noteRead(set);
    table->closeRecordSet(&set);
  }
  FsFindData data;
  for (size_t i = 0; i < files.size(); ++i) {
    if (files.stored(i)) continue;
    files.copyTo(i, &data);
    builder_.storeFile(level.prefix.c_str(), data, level.id, level.directory.get());
  }
}

void TreeRefresh::reconcileRow(FS_RecordSet* set, ListedFiles& files) {
  const char16_t* name = cell(set, FILE_FILENAME)->getText();
  size_t match = files.find(name ? name : u"");
  // The test for NONE comes first, so markStored gets only a real index. Of two rows named "a.txt"
  // the first marks the file and stays; the second finds it marked and is deleted.
  if (match == ListedFiles::NONE || files.markStored(match)) {
    builder_.noteWrite(set->deleteCurrent());
    return;
  }
  const char16_t* shortName = files.shortName(match);
  int32_t mode = int32_t(listingModeWord(files.attributes(match), files.name(match), shortName));
  // An unchanged row is left without a write. If only the size went from 10 to 12, all three cells
  // are set and the row is updated once.
  if (cell(set, FILE_SIZE)->getInt64() == int64_t(files.fileSize(match)) &&
      cell(set, FILE_ATTR)->getInt32() == mode &&
      sameText(cell(set, FILE_SHORTFILENAME)->getText(), shortName))
    return;
  cell(set, FILE_SIZE)->setInt64(int64_t(files.fileSize(match)));
  cell(set, FILE_ATTR)->setInt32(mode);
  cell(set, FILE_SHORTFILENAME)->setText(shortName);
  builder_.noteWrite(set->update());
}
