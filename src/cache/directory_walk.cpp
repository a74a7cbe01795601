// Extraction by directory: the included directories through the directories table's indexes,
// their files through the files table's PATHID index.
#include "cache/directory_walk.h"

#include <algorithm>
#include <string>
#include <unordered_set>

#include "base/text_compare.h"
#include "base/text_utils.h"
#include "cache/cache_codes.h"
#include "cache/cache_files.h"
#include "cache/cache_row.h"
#include "cache/cache_search.h"
#include "cache/directory_paths.h"
#include "cache/result_emitter.h"
#include "criteria/criteria_evaluator.h"
#include "paths/path_helper.h"
#include "platform/name_rules.h"
#include "platform/platform.h"
#include "store/fs_table.h"
#include "store/index_scan.h"
#include "store/table_reader.h"

namespace {

// Whether an include names one directory by its long names: no wildcard, no short (8.3) name.
bool plainPath(const char16_t* text) {
  // A tilde in a long name is refused too; collect then answers NotPossible and leaves the include
  // to the whole walk.
  if (!text || !text[0]) return false;
  for (const char16_t* p = text; *p; ++p)
    if (*p == u'*' || *p == u'?' || *p == u'~') return false;
  return true;
}

// The path as directories' composed paths spell it: without closing backslashes, but for a
// drive's root ("C:\").
std::u16string directoryForm(const char16_t* text) {
  // "C:\Data\" becomes "C:\Data", while "C:\" stays, being three units long with a colon second.
  // Without this, addRoots' comparison with the composed path would fail.
  std::u16string path(text);
  while (path.size() > 1 && path.back() == u'\\' && !(path.size() == 3 && path[1] == u':')) path.pop_back();
  return path;
}

}  // namespace

// The later steps use these indexes and the second cursor without checking them again, so collect
// must pass here first. The ID index is not required, since DirectoryPaths can look rows up
// without it.
bool DirectoryWalk::usable(const PathList& includes) const {
  FS_Table* directories = files_.directoriesTable();
  FS_Table* fileTable = files_.filesTable();
  if (!directories || !fileTable || !files_.directoriesSet2()) return false;
  if (!fileTable->findIndexByField(u"PATHID") || !directories->findIndexByField(u"PATHNAME") ||
      !directories->findIndexByField(u"PARENTID"))
    return false;
  for (const PathItem& include : includes)
    if (!plainPath(include.text())) return false;
  return !includes.empty();
}

bool DirectoryWalk::addRoots(const char16_t* text, std::vector<uint32_t>* roots) {
  std::u16string wanted = directoryForm(text);
  PathList prefixes, components;
  PathHelper::splitPath(PathItem(wanted.c_str(), false), prefixes, components);
  if (components.empty() || !components[0].text()) return true;
  FS_RecordSet* set = files_.directoriesSet2();
  std::vector<uint32_t> named;
  // Without case, by the system's fold: a superset under either rule of the volume.
  NameRule anyCase = systemNameFold();
  for (bool found = search_.selectByName(set, components[0].text(), anyCase); found; found = set->moveNext())
    named.push_back(uint32_t(cell(set, DIR_ID)->getInt32()));
  if (set->readFailed()) {
    search_.noteRead(set);
    return false;
  }
  char16_t path[FS_MAX_PATH];
  for (uint32_t id : named)
    if (paths_.findPathById(id, path, FS_MAX_PATH) && sameName(anyCase, path, wanted.c_str()))
      roots->push_back(id);
  return true;
}

// The children of each directory come straight from the PARENTID index's bucket, each candidate
// read for its ID and PARENTID alone: a directory costs a few hundred nanoseconds, so that giving
// up past the limit wastes little against the whole walk it leaves the answer to.
bool DirectoryWalk::addDescendants(std::vector<uint32_t>& roots, uint32_t limit) {
  FS_Table* table = files_.directoriesTable();
  FS_Index* index = table->findIndexByField(u"PARENTID");
  TableReader reader(*table);
  FieldList row(table->fields());
  if (!reader.usable() || !reader.matchesSchema(row)) return false;
  FieldMask read;
  read.set(DIR_ID);
  read.set(DIR_PARENTID);
  std::unordered_set<uint32_t> expanded;
  std::vector<uint32_t> frontier(roots);
  while (!frontier.empty()) {
    uint32_t parent = frontier.back();
    frontier.pop_back();
    if (!expanded.insert(parent).second) continue;
    char16_t digits[16];
    IndexScan scan(*table, index, formatUInt32(parent, digits));
    IndexScan::Step step = scan.next();
    for (; step == IndexScan::Step::Found; step = scan.next()) {
      RecordRead outcome = reader.read(scan.id(), row, &read);
      if (outcome == RecordRead::Damaged) return false;
      if (outcome != RecordRead::Loaded || uint32_t(row.fieldAt(DIR_PARENTID)->getInt32()) != parent)
        continue;
      uint32_t child = uint32_t(row.fieldAt(DIR_ID)->getInt32());
      frontier.push_back(child);
      directories_.push_back(child);
      if (directories_.size() > limit) return true;
    }
    if (step == IndexScan::Step::Damaged) return false;
  }
  return true;
}

// The list is complete, sorted and free of duplicates only when the answer is Directories; after
// any other answer it may be partly filled.
DirectoryWalk::Collected DirectoryWalk::collect(const PathList& includes, uint32_t limit) {
  directories_.clear();
  if (!usable(includes)) return Collected::NotPossible;
  for (const PathItem& include : includes) {
    std::vector<uint32_t> roots;
    if (!addRoots(include.text(), &roots)) return Collected::Damaged;
    // An include that names no directory of the tables is left to the whole walk, which decides
    // every directory by its composed path.
    if (roots.empty()) return Collected::NotPossible;
    // Duplicates are still counted at this point: with a limit of 100, two includes that each
    // cover the same 60 directories give 120 and so TooMany.
    directories_.insert(directories_.end(), roots.begin(), roots.end());
    if (include.flag() && !addDescendants(roots, limit)) return Collected::Damaged;
    if (directories_.size() > limit) return Collected::TooMany;
  }
  std::sort(directories_.begin(), directories_.end());
  // Overlapping includes may add a directory twice, and run would then emit its files twice.
  directories_.erase(std::unique(directories_.begin(), directories_.end()), directories_.end());
  return Collected::Directories;
}

bool DirectoryWalk::collectFiles(uint32_t directory) {
  FS_Table* table = files_.filesTable();
  FS_Index* index = table->findIndexByField(u"PATHID");
  char16_t key[16];
  size_t first = fileIds_.size();
  IndexScan scan(*table, index, formatUInt32(directory, key));
  IndexScan::Step step = scan.next();
  for (; step == IndexScan::Step::Found; step = scan.next()) fileIds_.push_back(scan.id());
  if (step == IndexScan::Step::Damaged) return false;
  // The chain runs newest first; the answer keeps the stored order.
  std::sort(fileIds_.begin() + ptrdiff_t(first), fileIds_.end());
  fileIds_.erase(std::unique(fileIds_.begin() + ptrdiff_t(first), fileIds_.end()), fileIds_.end());
  return true;
}

int32_t DirectoryWalk::emitRun(const Run& run, ResultEmitter& emitter, const TableReader& reader,
                               CriteriaEvaluator* criteria, FieldList& buffer, const FieldMask& firstFields,
                               bool caseSensitive, bool* damaged) {
  // Records are read in two steps: first what the selection needs, then the remaining fields, only
  // for the records selected.
  FieldMask otherFields = ~firstFields;
  for (size_t i = run.first; i < run.end; ++i) {
    uint32_t id = fileIds_[i];
    RecordRead read = reader.read(id, buffer, &firstFields);
    // collectFiles does not read the records, so an id in the range may belong to a deleted one.
    if (read == RecordRead::Deleted) continue;
    if (read == RecordRead::Damaged) {
      *damaged = true;
      return CACHE_INVALID;
    }
    // A record that only shares the bucket's key text belongs to another directory.
    if (uint32_t(buffer.fieldAt(FILE_PATHID)->getInt32()) != run.directory) continue;
    if (criteria && criteria->evaluate(&buffer, nullptr, caseSensitive) <= 0) continue;
    // The first read of this record succeeded, so any outcome but Loaded is treated as damage.
    if (otherFields.any() && reader.read(id, buffer, &otherFields) != RecordRead::Loaded) {
      *damaged = true;
      return CACHE_INVALID;
    }
    FileRow row;
    row.pathId = run.directory;
    row.name = buffer.fieldAt(FILE_FILENAME)->getText();
    row.size = uint64_t(buffer.fieldAt(FILE_SIZE)->getInt64());
    row.attr = uint32_t(buffer.fieldAt(FILE_ATTR)->getInt32());
    row.md5 = buffer.fieldAt(FILE_MD5)->getText();
    row.crc32 = uint32_t(buffer.fieldAt(FILE_CRC32)->getInt32());
    row.q32 = uint32_t(buffer.fieldAt(FILE_Q32)->getInt32());
    int32_t offered = emitter.offer(row);
    if (offered != CACHE_SUCCESS) return offered;
  }
  return CACHE_SUCCESS;
}

int32_t DirectoryWalk::run(ResultEmitter& emitter, const TableReader& reader, CriteriaEvaluator* criteria,
                           FieldList& buffer, const FieldMask* criteriaFields, bool caseSensitive,
                           bool* damaged) {
  *damaged = false;
  if (!reader.matchesSchema(buffer)) {
    *damaged = true;
    return CACHE_INVALID;
  }
  fileIds_.clear();
  std::vector<Run> runs;
  for (uint32_t directory : directories_) {
    bool included = false;
    // The directory is judged before its files are looked up, so an excluded one costs no index
    // walk.
    int32_t decided = emitter.judge(directory, &included);
    if (decided != CACHE_SUCCESS) return decided;
    if (!included) continue;
    size_t first = fileIds_.size();
    if (!collectFiles(directory)) {
      *damaged = true;
      return CACHE_INVALID;
    }
    // Empty directories get no run, because the sort below reads the first file id of each. If
    // directory 9 has files 10 and 11 and directory 4 has files 30 and 31, 9 comes first.
    if (fileIds_.size() > first) runs.push_back(Run{directory, first, fileIds_.size()});
  }
  // Directories in the order of their first files: a fresh cache's own order.
  std::sort(runs.begin(), runs.end(),
            [&](const Run& a, const Run& b) { return fileIds_[a.first] < fileIds_[b.first]; });
  // Without criteriaFields the first read takes every field, and emitRun has no second read to
  // make.
  FieldMask firstFields;
  if (criteriaFields)
    firstFields = *criteriaFields;
  else
    firstFields.set();
  // emitRun compares PATHID after the first read, even when the criteria do not use it.
  firstFields.set(FILE_PATHID);
  for (const Run& run : runs) {
    int32_t emitted = emitRun(run, emitter, reader, criteria, buffer, firstFields, caseSensitive, damaged);
    if (emitted != CACHE_SUCCESS) return emitted;
  }
  return CACHE_SUCCESS;
}
