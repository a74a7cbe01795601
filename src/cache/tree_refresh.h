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

#include "cache/listed_files.h"
#include "platform/directory_handle.h"
#include "platform/platform.h"

class FS_RecordSet;
class TreeBuilder;

class TreeRefresh {
 public:
  explicit TreeRefresh(TreeBuilder& builder) : builder_(builder) {}

  // The walk's visitor calls, in the walk's order.
  void beginDirectory(uint32_t id);
  uint32_t subdirectory(const FsFindData& data, uint32_t parentId);
  // A file of the open directory, which is kept open until the directory's rows are
  // reconciled (a file stored then is read through it).
  void file(const char16_t* prefix, const FsFindData& data, const DirectoryHandle& directory);
  void endDirectory(uint32_t id, int32_t result);

 private:
  // One directory being walked. The levels below the walk's depth are kept for their storage:
  // each directory reuses the buffers of the last one at its depth.
  struct Level {
    uint32_t id = 0;
    std::map<std::u16string, uint32_t> storedSubdirectories;  // not (yet) seen on the disk
    ListedFiles files;                                        // the files listed, to be stored
    std::u16string prefix;
    DirectoryHandle directory;  // the directory the files were listed in, while it is walked
  };

  Level& current() { return levels_[depth_ - 1]; }
  void loadSubdirectories(Level& level);
  void reconcileFiles(Level& level);
  // Brings the row in the buffer of set up to date with the listing, or deletes it when nothing
  // listed (or nothing not matched already) has its name.
  void reconcileRow(FS_RecordSet* set, ListedFiles& files);

  TreeBuilder& builder_;
  std::vector<Level> levels_;
  size_t depth_ = 0;
  std::set<uint32_t> added_;  // directories this refresh made: nothing of theirs is stored
};
