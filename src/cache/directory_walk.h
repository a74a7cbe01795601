// Extraction by directory. When the included trees hold a small part of the cache, their
// directories are found through the directories table's indexes (each included path by its last
// name through PATHNAME, the directories below it through PARENTID) and their files through the
// files table's PATHID index, so that the cost follows the size of the answer's trees instead of
// the size of the cache.
//
// The answer has the rows of the whole table's walk, each directory's files together and in
// their stored (id) order; the directories come in the order of their first files. For a cache
// written by one build that is the whole walk's order; once refreshes have moved trees to the
// end of the table, directories may come in another order than the whole walk gives them.
#pragma once

#include <cstdint>
#include <vector>

#include "paths/drive_helper.h"
#include "record/field_list.h"

class CacheFiles;
class CacheSearch;
class CriteriaEvaluator;
class DirectoryPaths;
class ResultEmitter;
class TableReader;

class DirectoryWalk {
 public:
  enum class Collected {
    Directories,  // the included directories are found (directories())
    TooMany,      // more than the limit: the whole table's walk is cheaper
    NotPossible,  // an include has a wildcard or a short name, or an index is missing
    Damaged       // a table or index walk met damage
  };

  DirectoryWalk(CacheFiles& files, CacheSearch& search, DirectoryPaths& paths)
      : files_(files), search_(search), paths_(paths) {}

  // Finds every directory the includes can select (a superset: each is still decided by the
  // include and exclude lists when it is emitted), at most limit of them. The included paths are
  // compared without case (the system's fold), so that the set serves both name rules.
  Collected collect(const PathList& includes, uint32_t limit);
  const std::vector<uint32_t>& directories() const { return directories_; }

  // Emits the selected files of the collected directories that the emitter includes. criteria
  // (null: every file) are bound to buffer, a record buffer of the files table, and read
  // criteriaFields of it (null: whole records). CACHE_SUCCESS, the emitter's stop code, or
  // CACHE_INVALID with *damaged set when a record or the PATHID index could not be read.
  int32_t run(ResultEmitter& emitter, const TableReader& reader, CriteriaEvaluator* criteria,
              FieldList& buffer, const FieldMask* criteriaFields, bool caseSensitive, bool* damaged);

 private:
  // A directory's files: its ID and the range of its file ids in fileIds_.
  struct Run {
    uint32_t directory;
    size_t first;
    size_t end;
  };

  bool usable(const PathList& includes) const;
  // Adds the directories whose path is path (ignoring case); false at damage.
  bool addRoots(const char16_t* path, std::vector<uint32_t>* roots);
  // Adds every directory below the roots, stopping past limit; false at damage.
  bool addDescendants(std::vector<uint32_t>& roots, uint32_t limit);
  // Appends directory's live file ids, ascending; false at damage.
  bool collectFiles(uint32_t directory);
  int32_t emitRun(const Run& run, ResultEmitter& emitter, const TableReader& reader,
                  CriteriaEvaluator* criteria, FieldList& buffer, const FieldMask& firstFields,
                  bool caseSensitive, bool* damaged);

  CacheFiles& files_;
  CacheSearch& search_;
  DirectoryPaths& paths_;
  std::vector<uint32_t> directories_;
  std::vector<uint32_t> fileIds_;
};
