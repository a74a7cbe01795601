// Finding the trees of a surveyed cache in its directory rows.
#include "survey/survey_trees.h"

#include <algorithm>
#include <utility>

#include "platform/platform.h"
#include "sidefiles/root_key.h"

namespace {

// A chain of parents longer than the deepest path can be (a path of 260 units has at most 130
// components) is a loop in damaged rows.
constexpr size_t DEEPEST_CHAIN = FS_MAX_PATH;

std::u16string joinPath(const std::u16string& folder, const std::u16string& name) {
  return folder + (folder.empty() || folder.back() == u'\\' ? u"" : u"\\") + name;
}

// Whether some report's key lies below the directory of key (which is no key itself).
bool keyBelow(const StoredRootReports& reports, const std::string& key) {
  std::string prefix = key + "\\";
  auto next = reports.lower_bound(prefix);
  return next != reports.end() && next->first.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

void SurveyTrees::addDirectory(uint32_t id, uint32_t parent, uint32_t builtAt, const char16_t* name) {
  Row& row = rows_[id];
  row.parent = parent;
  row.builtAt = builtAt;
  row.name = name != nullptr ? name : u"";
}

// Descends from the rows without a parent along the paths of the reports' keys only, so that only
// the rows on the way to a reported root have their paths made.
void SurveyTrees::markReported(const StoredRootReports& reports) {
  if (reports.empty()) return;
  std::vector<std::pair<uint32_t, uint32_t>> children;  // (parent, id), by parent
  children.reserve(rows_.size());
  for (const auto& entry : rows_) children.emplace_back(entry.second.parent, entry.first);
  std::sort(children.begin(), children.end());
  struct Step {
    uint32_t id;
    std::u16string path;
    size_t depth;
  };
  std::vector<Step> pending;
  auto addChildren = [&](uint32_t parent, const std::u16string& path, size_t depth) {
    auto first = std::lower_bound(children.begin(), children.end(), std::make_pair(parent, uint32_t(0)));
    for (auto at = first; at != children.end() && at->first == parent; ++at) {
      if (at->second == parent) continue;  // a row that is its own parent (damage)
      const std::u16string& name = rows_[at->second].name;
      pending.push_back(Step{at->second, parent == 0 ? name : joinPath(path, name), depth + 1});
    }
  };
  addChildren(0, u"", 0);
  while (!pending.empty()) {
    Step step = std::move(pending.back());
    pending.pop_back();
    std::string key = rootKey(step.path.c_str());
    if (reports.count(key) != 0) rows_[step.id].reported = true;
    if (step.depth < DEEPEST_CHAIN && keyBelow(reports, key)) addChildren(step.id, step.path, step.depth);
  }
}

bool SurveyTrees::askedAbove(uint32_t id) const {
  size_t steps = 0;
  for (auto at = rows_.find(id); at != rows_.end() && at->second.parent != 0 && ++steps < DEEPEST_CHAIN;) {
    at = rows_.find(at->second.parent);
    if (at != rows_.end() && at->second.asked) return true;
  }
  return false;
}

// The path of the row: its ancestors' names joined from the row without a parent down; false for
// a chain that breaks off or loops.
bool SurveyTrees::pathOf(uint32_t id, std::u16string* path) const {
  std::vector<const std::u16string*> names;
  for (auto at = rows_.find(id); names.size() < DEEPEST_CHAIN; at = rows_.find(at->second.parent)) {
    if (at == rows_.end()) return false;
    names.push_back(&at->second.name);
    if (at->second.parent == 0) break;
  }
  if (names.size() >= DEEPEST_CHAIN) return false;
  path->clear();
  for (auto name = names.rbegin(); name != names.rend(); ++name)
    *path = path->empty() ? **name : joinPath(*path, **name);
  return true;
}

// The nearest tree at or above directory id (SIZE_MAX for none), found by its parents and
// remembered for every row on the way.
size_t SurveyTrees::treeOf(uint32_t id) {
  std::vector<Row*> chain;
  size_t tree = SIZE_MAX;
  for (auto at = rows_.find(id); at != rows_.end() && chain.size() < DEEPEST_CHAIN;
       at = rows_.find(at->second.parent)) {
    if (at->second.resolved) {
      tree = at->second.tree;
      break;
    }
    chain.push_back(&at->second);
    if (at->second.parent == 0) break;
  }
  for (Row* row : chain) {
    row->resolved = true;
    row->tree = tree;
  }
  return tree;
}

// Counts one row in tree and in every tree that holds it.
void SurveyTrees::countIn(size_t tree, uint64_t CachedTree::*count) {
  for (size_t steps = 0; tree != SIZE_MAX && steps < trees_.size(); ++steps) {
    ++(trees_[tree].*count);
    tree = enclosing_[tree];
  }
}

void SurveyTrees::findTrees(const StoredRootReports& reports) {
  markReported(reports);
  for (auto& entry : rows_) entry.second.asked = entry.second.reported || entry.second.builtAt != 0;
  std::vector<uint32_t> treeRows;
  for (auto& entry : rows_) {
    Row& row = entry.second;
    if (!row.asked || (!row.reported && askedAbove(entry.first))) continue;
    CachedTree tree;
    if (!pathOf(entry.first, &tree.path)) continue;
    tree.builtAt = row.builtAt;
    auto report = reports.find(rootKey(tree.path.c_str()));
    if (report != reports.end()) {
      tree.unlistedDirectories = report->second.unlistedDirectories;
      tree.longPaths = report->second.longPaths;
    }
    row.tree = trees_.size();
    row.resolved = true;
    trees_.push_back(tree);
    treeRows.push_back(entry.first);
  }
  // Each tree's enclosing tree: the nearest one above its row (none where damaged rows loop back).
  enclosing_.assign(trees_.size(), SIZE_MAX);
  for (size_t tree = 0; tree < treeRows.size(); ++tree) {
    uint32_t parent = rows_[treeRows[tree]].parent;
    size_t above = parent != 0 ? treeOf(parent) : SIZE_MAX;
    if (above == tree) continue;
    enclosing_[tree] = above;
    trees_[tree].nested = above != SIZE_MAX;
  }
  for (auto& entry : rows_) countIn(treeOf(entry.first), &CachedTree::directories);
  // Each root's own row was counted in its tree (and in the trees above it, which it lies in).
  for (CachedTree& tree : trees_) --tree.directories;
}

void SurveyTrees::addFile(uint32_t directoryId) {
  if (!haveLast_ || directoryId != lastDirectory_) {
    lastDirectory_ = directoryId;
    lastTree_ = treeOf(directoryId);
    haveLast_ = true;
  }
  countIn(lastTree_, &CachedTree::files);
}

std::vector<CachedTree> SurveyTrees::trees() const {
  std::vector<CachedTree> sorted = trees_;
  std::sort(sorted.begin(), sorted.end(),
            [](const CachedTree& a, const CachedTree& b) { return a.path < b.path; });
  return sorted;
}
