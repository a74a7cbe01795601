// Refreshing a stored tree in place: the build's walk over a root whose rows are already in the
// cache, changing them only where the disk differs. Each directory keeps its row and ID; a
// subdirectory that is new gets a row and a new ID from the counter, one that is gone is removed
// with everything below it; a file that is new gets a row, one that is gone loses its row, and
// one whose size, mode word or short name changed is updated in its row. Afterwards the rows
// are those a fresh build would write (in another order, with other IDs for what moved). The
// caches that keep checksums are not refreshed this way: their rows cannot tell a changed file
// of the same size.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "walk/fetched_listing.h"

class FsQueryBase;
class TreeBuilder;

class TreeRefresh {
 public:
  TreeRefresh(TreeBuilder& builder, FsQueryBase* query) : builder_(builder), query_(query) {}

  // The walk's visitor calls, in the walk's order.
  void beginDirectory(uint32_t id);
  uint32_t subdirectory(const FsFindData& data, uint32_t parentId);
  void file(const char16_t* prefix, const FsFindData& data);
  void endDirectory(uint32_t id, int32_t result);

 private:
  struct Level {
    uint32_t id = 0;
    std::map<std::u16string, uint32_t> storedSubdirectories;  // not (yet) seen on the disk
    std::vector<FetchedEntry> files;                          // the files listed, to be stored
    std::u16string prefix;
  };

  void loadSubdirectories(Level& level);
  void reconcileFiles(Level& level);

  TreeBuilder& builder_;
  FsQueryBase* query_;
  std::vector<Level> levels_;
  std::set<uint32_t> added_;  // directories this refresh made: nothing of theirs is stored
};
