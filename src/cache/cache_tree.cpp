// Cached directory trees: finding a directory's row by its path (following the PARENTID links up
// to a root row) and removing a directory with everything below it.
#include "cache/cache_row.h"
#include "cache/fs_cache.h"
#include "paths/path_helper.h"
#include "store/fs_record_set.h"
#include "store/fs_table.h"
#include "base/text_utils.h"
#include "host/cclog.h"

namespace {

// A tilde anywhere counts, so a long name such as "a~b" passes as well. Callers therefore also
// compare the long name and never rely on the short one alone.
bool isShortName(const char16_t* component) {
  return findSubstring(component, u"~") != nullptr;
}

}  // namespace

// Component 0 is the deepest name and selects the candidate rows; the other components are then
// matched against each candidate's ancestors. With three components, the parent must match
// component 1, the grandparent component 2, and the grandparent must be a root. On true,
// directoriesSet stays on the row found, while directoriesSet2 has been moved by the climb.
bool FS_CacheBase::findDirectory(FS_RecordSet* directoriesSet, FS_RecordSet* directoriesSet2,
                                 const char16_t* path, bool caseSensitive) {
  PathList prefixes, components;
  PathHelper::splitPath(PathItem(path, false), prefixes, components);
  if (components.empty() || !components[0].text()) return false;

  const char16_t* deepest = components[0].text();
  CriteriaEvaluator* candidates;
  if (isShortName(deepest)) {
    variables_->findField(u"shortpathname")->setText(deepest);
    variables_->findField(u"pathname")->setText(deepest);
    candidates = byAnyPathName_.get();
  } else {
    variables_->findField(u"pathname")->setText(deepest);
    indexKey_.reset();
    indexKey_.type = CriteriaValue::STRING;
    indexKey_.setText(deepest);
    indexKey_.setName(u"PATHNAME");
    byPathName_->setIndexKey(indexKey_);
    candidates = byPathName_.get();
  }
  directoriesSet->setCriteria(candidates, caseSensitive);
  bool found = directoriesSet->moveFirst();
  for (; found; found = directoriesSet->moveNext()) {
    uint32_t parentId = uint32_t(cell(directoriesSet, DIR_PARENTID)->getInt32());
    if (components.size() == 1) {
      // A path of one component names a root, so a directory of the same name deeper in a tree
      // must not match.
      if (parentId == 0) return true;
      continue;
    }
    for (size_t level = 1; level < components.size(); ++level) {
      // The candidate's chain ended, or a parent row is missing, before all components were
      // matched: try the next candidate.
      if (parentId == 0 || !selectById(directoriesSet2, parentId)) break;
      const char16_t* component = components[level].text();
      bool sameName =
          compareText(cell(directoriesSet2, DIR_PATHNAME)->getText(), component, caseSensitive) == 0;
      if (!sameName && isShortName(component)) {
        sameName =
            compareText(cell(directoriesSet2, DIR_SHORTPATHNAME)->getText(), component, caseSensitive) == 0;
      }
      if (!sameName) break;
      parentId = uint32_t(cell(directoriesSet2, DIR_PARENTID)->getInt32());
      // All names match, but if this ancestor has a parent too, the path is only the tail of a
      // longer one.
      if (level + 1 == components.size()) {
        if (parentId == 0) return true;
        break;
      }
    }
  }
  noteRead(directoriesSet);
  return false;
}

// Works depth first: the subtrees, then the directory's own files, then its own row. Each level
// opens its own record set, so a nested call does not move the cursor of the walk above it.
void FS_CacheBase::removeTree(FS_Table* directoriesTable, FS_Table* filesTable, uint32_t directoryId) {
  static const char* const kFn = "removeTree";
  FS_RecordSet* set = nullptr;
  directoriesTable->openRecordSet(&set);
  if (!set) return;
  Field* parentVariable = selectByNumber(set, byParentId_.get(), u"parentid", u"PARENTID", directoryId);
  for (bool found = set->moveFirst(); found;) {
    // When removing directory 5 with a child 8, the nested call leaves the variable at 8, and
    // moveNext would go on to look for children of 8.
    removeTree(directoriesTable, filesTable, uint32_t(cell(set, DIR_ID)->getInt32()));
    // The nested removal changed the variable the walk's criteria read.
    parentVariable->setInt32(int32_t(directoryId));
    found = set->moveNext();
  }
  noteRead(set);

  removeFiles(filesTable, directoryId);

  // The walk over the children is over, so its record set can be repositioned on the directory's
  // own row.
  if (selectById(set, directoryId)) set->deleteCurrent();
  if (!directoriesTable->closeRecordSet(&set)) {
    logger_->traceMAX(__LINE__, __FILE__, kFn, "%s::%s - closeRecordSet failed!", name_, kFn);
  }
}

// Deletes only the files directly in the directory; those further down go with removeTree's calls
// for their own directories.
void FS_CacheBase::removeFiles(FS_Table* filesTable, uint32_t directoryId) {
  static const char* const kFn = "removeFiles";
  FS_RecordSet* set = nullptr;
  filesTable->openRecordSet(&set);
  if (!set) return;
  selectByNumber(set, byPathId_.get(), u"pathid", u"PATHID", directoryId);
  for (bool found = set->moveFirst(); found; found = set->moveNext()) set->deleteCurrent();
  noteRead(set);
  if (!filesTable->closeRecordSet(&set)) {
    logger_->traceMAX(__LINE__, __FILE__, kFn, "%s::%s - closeRecordSet failed!", name_, kFn);
  }
}
