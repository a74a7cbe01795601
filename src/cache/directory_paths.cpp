// Composing a directory's path from its ID.
#include "cache/directory_paths.h"

#include <cstring>

#include "base/text_numbers.h"
#include "base/text_utils.h"
#include "cache/cache_files.h"
#include "cache/cache_row.h"
#include "cache/cache_search.h"
#include "host/zytm.h"
#include "paths/path_helper.h"
#include "platform/platform.h"
#include "record/text_block.h"
#include "store/fs_record_set.h"
#include "store/fs_table.h"
#include "store/index_scan.h"
#include "store/table_reader.h"

namespace {

// The memo of directory names is emptied when it holds more than this many entries: enough for
// the ancestors of the directories of a walk's neighbourhood, at a few hundred bytes each.
constexpr size_t PATH_ID_MEMO_LIMIT = 1024;

// Puts count units of text before the length units of out (a buffer of units units), as
// prependText does, with the lengths known: false, changing nothing, when the result and two
// more units would not fit.
bool prependKnown(const char16_t* text, size_t count, char16_t* out, size_t* length, size_t units) {
  if (count + *length + 2 > units) return false;
  std::memmove(out + count, out, (*length + 1) * sizeof(char16_t));
  std::memcpy(out, text, count * sizeof(char16_t));
  *length += count;
  return true;
}

}  // namespace

void DirectoryPaths::clearMemo() {
  for (auto& entry : memo_) zytm_free(entry.second.first);
  memo_.clear();
}

bool DirectoryPaths::readThroughIndex(uint32_t id, char16_t* name, size_t units, uint32_t* parent,
                                      bool* usable) {
  FS_Table* table = files_.directoriesTable();
  FS_Index* index = table ? table->findIndexByField(u"ID") : nullptr;
  *usable = index != nullptr;
  if (!index) return false;
  if (!row_ || rowTable_ != table) {
    row_.reset(new FieldList(table->fields()));
    rowTable_ = table;
  }
  TableReader reader(*table);
  if (!reader.usable() || !reader.matchesSchema(*row_)) return false;
  FieldMask read;
  read.set(DIR_ID);
  read.set(DIR_PARENTID);
  read.set(DIR_PATHNAME);
  char16_t digits[16];
  IndexScan scan(*table, index, formatUInt32(id, digits));
  for (IndexScan::Step step = scan.next(); step == IndexScan::Step::Found; step = scan.next()) {
    RecordRead outcome = reader.read(scan.id(), *row_, &read);
    if (outcome == RecordRead::Damaged) return false;
    if (outcome != RecordRead::Loaded || uint32_t(row_->fieldAt(DIR_ID)->getInt32()) != id) continue;
    const char16_t* text = row_->fieldAt(DIR_PATHNAME)->getText();
    *parent = uint32_t(row_->fieldAt(DIR_PARENTID)->getInt32());
    return textCopyN(name, units, text ? text : u"");
  }
  return false;
}

bool DirectoryPaths::readDirectory(uint32_t id, char16_t* name, size_t units, uint32_t* parent) {
  bool usable = false;
  if (readThroughIndex(id, name, units, parent, &usable)) return true;
  if (usable) return false;
  FS_RecordSet* directoriesSet = files_.directoriesSet();
  if (!search_.selectById(directoriesSet, id)) return false;
  const char16_t* text = cell(directoriesSet, DIR_PATHNAME)->getText();
  *parent = uint32_t(cell(directoriesSet, DIR_PARENTID)->getInt32());
  return textCopyN(name, units, text ? text : u"");
}

bool DirectoryPaths::findPathById(uint32_t id, char16_t* out, size_t units) {
  if (!out || units == 0) return false;
  out[0] = 0;
  size_t length = 0;  // units composed in out so far
  for (bool first = true;; first = false) {
    if (memo_.size() > PATH_ID_MEMO_LIMIT) clearMemo();
    auto memo = memo_.find(id);
    if (memo == memo_.end()) {
      char16_t copy[FS_MAX_PATH];
      uint32_t parent = 0;
      if (!readDirectory(id, copy, FS_MAX_PATH, &parent)) return false;
      char16_t* kept = duplicateText(copy);
      if (!kept) return false;
      memo = memo_.emplace(id, std::make_pair(kept, parent)).first;
    }
    const char16_t* name = memo->second.first;
    uint32_t parentId = memo->second.second;
    size_t nameLength = textLength(name);
    if (!first && (nameLength == 0 || name[nameLength - 1] != u'\\')) {
      if (!prependKnown(u"\\", 1, out, &length, units)) return false;
    }
    if (!prependKnown(name, nameLength, out, &length, units)) return false;
    if (parentId == 0) return out[0] != 0;
    // A chain that comes back to an ID it passed through is damaged, not a deeper path.
    if (parentId == id) return false;
    id = parentId;
  }
}
