// The trees of a surveyed cache, found in its directory rows: the directories a query asked for
// and what lies below each. A build stamps the row of its root and of every directory it writes;
// a build that could not read everything takes the root's stamp away (so that the next query
// builds it again) but keeps the root's walk report. So a tree is a row that a walk report names,
// or a stamped row below no row asked for (a cache whose reports are lost); the rows below a
// stamped or reported row are never trees of their own, whatever failed in them.
//
// The rows are outside input: a parent chain that breaks off or runs longer than any path can be
// (a loop in damaged rows) ends where it breaks, and no walk is deeper than such a chain.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "sidefiles/root_report_file.h"
#include "survey/cache_survey.h"

class SurveyTrees {
 public:
  // Takes one row of the directories table (a later row of the same id replaces it).
  void addDirectory(uint32_t id, uint32_t parent, uint32_t builtAt, const char16_t* name);
  // Once every directory is added: finds the trees, with the reports naming their roots (by root
  // key), and counts their directories as a scan counts them: those below the root, not the
  // root's own row.
  void findTrees(const StoredRootReports& reports);
  // Counts a file row of directory id in every tree that holds it.
  void addFile(uint32_t directoryId);
  // The trees, by path, each with its report's counts.
  std::vector<CachedTree> trees() const;

 private:
  struct Row {
    uint32_t parent = 0;
    uint32_t builtAt = 0;
    std::u16string name;
    size_t tree = SIZE_MAX;  // the nearest tree at or above it, once resolved; SIZE_MAX: none
    bool resolved = false;
    bool reported = false;  // a walk report names its path
    bool asked = false;     // stamped or reported
  };

  void markReported(const StoredRootReports& reports);
  bool askedAbove(uint32_t id) const;
  bool pathOf(uint32_t id, std::u16string* path) const;
  size_t treeOf(uint32_t id);
  void countIn(size_t tree, uint64_t CachedTree::*count);

  std::map<uint32_t, Row> rows_;
  std::vector<CachedTree> trees_;
  std::vector<size_t> enclosing_;  // per tree: the nearest tree above it, SIZE_MAX for none
  // The last directory addFile was given and its tree: a table holds a directory's files
  // together, so most files need no look-up of their directory.
  uint32_t lastDirectory_ = 0;
  size_t lastTree_ = SIZE_MAX;
  bool haveLast_ = false;
};
