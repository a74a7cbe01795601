// fs_build: checks one root of the direct walk and walks it.
#include "walk/fs_build.h"

#include <string>

#include "base/text_basic.h"
#include "host/trace.h"
#include "paths/path_helper.h"

int32_t fs_build(FsResultsBase* results, FileFilter* filter, ResolvedPath& root, const WalkScope& scope,
                 WalkReport* report) {
  CcLogWrapper* log = getCcLogFs();
  if (report != nullptr) report->clear();
  const char16_t* text = root.path.text();
  const PathList& excludes = scope.excludes;
  if (!excludes.empty() && PathHelper::matchPathList(text, excludes, root.drive.names, root.path.flag())) {
    FS_TRACE(log, MAX, "fs_build", "::fs_build - path '%S' excluded!\n", text);
    return FS_WALK_DONE;
  }
  // The check strips one trailing backslash; the root keeps the stripped form.
  std::u16string checked = text != nullptr ? std::u16string(text) : std::u16string();
  DirectoryHandle opened;
  bool valid = openWalkRoot(text != nullptr ? &checked[0] : nullptr, &opened);
  if (text != nullptr && textLength(checked.c_str()) != textLength(text)) {
    root.path = PathItem(checked.c_str(), root.path.flag());
  }
  if (!valid) {
    FS_TRACE(log, MAX, "fs_build", "::fs_build - '%S' is a symbolic link or is not a directory!\n",
             root.path.text());
    return FS_WALK_DONE;
  }
  int32_t result = fs_scan(results, filter, root, scope, report, &opened);
  if (result == FS_WALK_DONE && report != nullptr && report->unlistedDirectories > 0) result = FS_WALK_FAILED;
  return result;
}
