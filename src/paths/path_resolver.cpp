// The path resolver: turns the path specifications of a query (media prefix, drive or media
// drive token or wildcard drive, folder tokens, wildcards) into roots and resolved paths on the
// machine's drives.
#include <map>
#include <set>

#include "base/text_basic.h"
#include "base/text_compare.h"
#include "host/cputhreshold.h"
#include "host/log_messages.h"
#include "host/trace.h"
#include "paths/key_text.h"
#include "paths/path_helper.h"
#include "platform/platform.h"

namespace {

struct MediaName {
  const char16_t* name;
  uint32_t mask;
};

// Names as they stand before the "::" of a specification, which is cut off before the lookup, so
// they carry no colon.
const MediaName MEDIA_PREFIXES[] = {
    {u"$local", mdLocalDriveGroup},
    {u"$remote", mdRemoteDriveGroup},
    {u"$all", mdAllDriveGroup},
    {u"$other", mdOtherDriveGroup},
};

// Names as they stand in the drive position. They end in ':' because the drive part is cut after
// its colon.
const MediaName MEDIA_DRIVE_TOKENS[] = {
    {u"$local:", mdLocalDriveGroup},
    {u"$remote:", mdRemoteDriveGroup},
    {u"$all:", mdAllDriveGroup},
    {u"$other:", mdOtherDriveGroup},
};

// The mask of a media name of table (without regard to case); 0 for a name not in it.
template <size_t N>
uint32_t maskOfName(const MediaName (&table)[N], const std::u16string& name) {
  for (const MediaName& media : table) {
    if (compareText(media.name, name.c_str(), false) == 0) return media.mask;
  }
  return 0;
}

// Only an exact group value selects its own name; 0 or another combination of bits falls back to
// "$local". The name is then looked up in MEDIA_PREFIXES like a typed one, so it must stay spelled
// as in that table.
const char16_t* defaultMedia(uint32_t mediaMask) {
  switch (mediaMask) {
    case mdRemoteDriveGroup:
      return u"$remote";
    case mdOtherDriveGroup:
      return u"$other";
    case mdAllDriveGroup:
      return u"$all";
    default:
      return u"$local";
  }
}

// Tells whether a rest can be put directly behind a drive. An empty rest cannot, nor can one like
// "abc*", which keeps its wildcard form and begins with a name.
bool beginsRootOrWildcard(const std::u16string& rest) {
  return !rest.empty() && (rest[0] == u'*' || rest[0] == u'?' || rest[0] == u'\\');
}

std::u16string entryKey(const std::u16string& path, const DriveEntry& drive) {
  return nameKey(drive.names, path.c_str()) + lowerAscii(toText(drive.drive()) + toText(drive.fsName()));
}

}  // namespace

// The working data of one pathResolver call.
struct PathResolverRun {
  DriveMap driveMap;
  FileSystemSet fileSystemNames;
  std::map<std::u16string, ResolvedPath> roots;     // by entry key
  std::map<std::u16string, ResolvedPath> resolved;  // by entry key
  ResolvedPathList unresolved;
  std::set<std::u16string> namedRootKeys;  // roots a query path named on its own drive
  PathList unmatched;                      // such query paths that resolved on no drive
};

namespace {

// Records candidate path on drive: its root (the directory above a wildcard, recursive when the
// path has one) and the resolved entry. Keys already present are not added again. A candidate
// that would not fit a path buffer is skipped.
bool addCandidate(CcLogWrapper* log, PathResolverRun& run, const std::u16string& path, bool flag,
                  const DriveEntry& drive, bool named = false) {
  if (path.size() >= FS_MAX_PATH) {
    FS_TRACE(log, MAX, "pathResolver", "PathHelper::pathResolver - path too long: '%S'\n", path.c_str());
    return false;
  }
  std::u16string parent;
  PathHelper::parentOfPattern(path.c_str(), parent);
  bool wildcard = hasWildcard(path.c_str());
  ResolvedPath root(PathItem(parent.c_str(), wildcard ? true : flag), drive);
  std::u16string rootKey = entryKey(parent, drive);
  run.roots.insert(std::make_pair(rootKey, root));
  if (named) run.namedRootKeys.insert(rootKey);
  run.resolved.insert(
      std::make_pair(entryKey(path, drive), ResolvedPath(PathItem(path.c_str(), flag), drive)));
  return true;
}

}  // namespace

void PathHelper::pathResolver(const PathList& specs, const DriveList& drives, const PathList& keptDrivePaths,
                              const PathList& droppedDrivePaths, ResolvedPathList& roots,
                              ResolvedPathList& resolved, ResolvedPathList& excluded,
                              ResolvedPathList& unresolved, uint32_t mediaMask, ResolverNotes* notes) {
  FS_TRACE(log_, MAX, __FUNCTION__, "PathHelper::pathResolver - entering... [pathList size is %d]\n",
           static_cast<int>(specs.size()));
  PathResolverRun run;
  buildDriveMap(drives, run.driveMap, run.fileSystemNames);
  for (size_t i = 0; i < specs.size(); ++i) {
    if (i % CpuThreshold::CPU_THROTTLE_ITERATION_FACTOR_SMALL == 0) CpuThreshold::doIteration();
    resolveSpecification(run, specs[i], drives, mediaMask);
  }
  size_t firstRoot = roots.size();
  fillOutputs(run, keptDrivePaths, droppedDrivePaths, roots, resolved, unresolved);
  if (notes) {
    ResolvedPathList added(roots.begin() + long(firstRoot), roots.end());
    fillNotes(run, added, notes);
  }
  excluded.clear();
  if (log_->istraceActive(CC_LOG_MAX)) dumpLists(roots, resolved, excluded, unresolved);
  FS_TRACE(log_, MidExit, __FUNCTION__, "PathHelper::pathResolver - exit.\n");
}

namespace {

// The drive of the current directory, up to and including its ':'; empty when it has none.
std::u16string currentDrive() {
  char16_t full[FS_MAX_PATH];
  if (!currentPlatform().fullPath(u".", full, FS_MAX_PATH)) return std::u16string();
  std::u16string text(full);
  size_t colon = text.find(u':');
  return colon == std::u16string::npos ? std::u16string() : text.substr(0, colon + 1);
}

// The normal form of a path's rest: itself when it has a wildcard, else its full path; empty
// rests and rests that do not fit a path buffer are not normalised. False when there is none.
bool normalisedRest(const std::u16string& rest, std::u16string* normal) {
  if (hasWildcard(rest.c_str())) {
    *normal = rest;
    return true;
  }
  // On false the caller keeps the rest as typed; that is no error, and the path may still end up
  // among the unresolved ones.
  if (rest.empty() || rest.size() >= FS_MAX_PATH) return false;
  char16_t full[FS_MAX_PATH];
  if (!currentPlatform().fullPath(rest.c_str(), full, FS_MAX_PATH)) return false;
  full[FS_MAX_PATH - 1] = 0;
  *normal = full;
  return true;
}

}  // namespace

void PathHelper::resolveSpecification(PathResolverRun& run, const PathItem& spec, const DriveList& drives,
                                      uint32_t mediaMask) {
  char16_t expanded[FS_MAX_PATH];
  if (expandTokens(spec.text(), expanded, FS_MAX_PATH) != 0) {
    FS_TRACE(log_, MIN, "pathResolver", FS_MSG_SPEC_TOKENS_DROPPED, spec.text() ? spec.text() : u"");
    return;
  }
  const bool flag = spec.flag();
  std::u16string text(expanded);
  size_t separator = text.find(u"::");
  std::u16string media =
      separator == std::u16string::npos ? defaultMedia(mediaMask) : text.substr(0, separator);
  std::u16string path;
  if (!drivePathOf(separator == std::u16string::npos ? text : text.substr(separator + 2), &path)) return;
  // A query path names a drive of its own unless a wildcard drive or a media drive token
  // finds its drives; only the former is said when it resolves on none.
  bool named = true;
  FS_TRACE(log_, MAX, "pathResolver",
           "PathHelper::pathResolver - NEXT path, media: '%S', pathName: '%S', recursive: '%s'\n",
           media.c_str(), path.c_str(), flag ? "true" : "false");
  bool notResolved = true;
  uint32_t specMask = maskOfName(MEDIA_PREFIXES, media);
  if (specMask == 0) {
    FS_TRACE(log_, MAX, "pathResolver", "PathHelper::pathResolver - media type ['%S'] not supported!\n",
             media.c_str());
  } else {
    size_t colon = path.find(u':');
    std::u16string drivePart = colon == std::u16string::npos ? std::u16string() : path.substr(0, colon + 1);
    std::u16string rest = colon == std::u16string::npos ? path : path.substr(colon + 1);
    std::u16string normal;
    if (normalisedRest(rest, &normal)) {
      FS_TRACE(log_, MAX, "pathResolver", "PathHelper::pathResolver - real pathName is: '%S'\n",
               normal.c_str());
      // Only a full path has a drive of its own to discard. A rest with a wildcard is taken as it
      // stands: a ':' inside it is no drive, and cutting there would turn "C:\a\b:?" into "C:?",
      // a pattern over the whole drive.
      size_t normalColon = hasWildcard(rest.c_str()) ? std::u16string::npos : normal.find(u':');
      rest = normalColon == std::u16string::npos ? normal : normal.substr(normalColon + 1);
      path = drivePart + rest;
    }
    FS_TRACE(log_, MAX, "pathResolver",
             "PathHelper::pathResolver - pathName without driver: '%S', drive: '%S'\n", rest.c_str(),
             drivePart.c_str());
    if (!drivePart.empty() && drivePart[0] == u'$') {
      named = false;
      resolveOnMediaToken(run, drivePart, rest, flag, drives, specMask, &notResolved);
    } else if (beginsRootOrWildcard(rest)) {
      resolveOnDriveOrWildcard(run, drivePart, rest, path, flag, drives, specMask, &notResolved);
      named = drivePart != u"?:" && drivePart != u"*:";
    }
  }
  if (!notResolved) return;
  if (named) run.unmatched.push_back(PathItem(path.c_str(), flag));
  if (path.size() >= FS_MAX_PATH) {
    FS_TRACE(log_, MAX, "pathResolver", "PathHelper::pathResolver - path too long: '%S'\n", path.c_str());
    return;
  }
  run.unresolved.push_back(ResolvedPath(PathItem(path.c_str(), flag), DriveEntry()));
}

void PathHelper::resolveOnMediaToken(PathResolverRun& run, const std::u16string& drivePart,
                                     const std::u16string& rest, bool flag, const DriveList& drives,
                                     uint32_t specMask, bool* notResolved) {
  uint32_t tokenMask = maskOfName(MEDIA_DRIVE_TOKENS, drivePart);
  if (tokenMask == 0) {
    FS_TRACE(log_, MAX, "pathResolver", "PathHelper::pathResolver - drive type ['%S'] not supported!\n",
             drivePart.c_str());
    return;
  }
  FS_TRACE(log_, MAX, "pathResolver", "PathHelper::pathResolver - '%S' received on path: '%S'\n",
           drivePart.c_str(), rest.c_str());
  if (!beginsRootOrWildcard(rest)) return;
  std::u16string tail = rest[0] == u'\\' ? rest.substr(1) : rest;
  for (const DriveEntry& drive : drives) {
    CpuThreshold::doIteration();
    if ((drive.type & specMask) == 0 || (drive.type & tokenMask) == 0 || !drive.drive()) continue;
    std::u16string candidate = toText(drive.drive()) + u"\\" + tail;
    if (isValidPath(run.driveMap, run.fileSystemNames, mdAllDriveGroup, candidate.c_str()) &&
        addCandidate(log_, run, candidate, flag, drive))
      *notResolved = false;
  }
}

void PathHelper::resolveOnDriveOrWildcard(PathResolverRun& run, std::u16string& drivePart,
                                          const std::u16string& rest, std::u16string& path, bool flag,
                                          const DriveList& drives, uint32_t specMask, bool* notResolved) {
  if (drivePart.empty()) {
    if (rest[0] == u'\\') {
      path = currentDrive() + path;
    } else {
      path = u"?:" + path;
      drivePart = u"?:";
    }
  }
  FS_TRACE(log_, MAX, "pathResolver", "PathHelper::pathResolver - drive is '%S'\n", drivePart.c_str());
  if (drivePart == u"?:" || drivePart == u"*:") {
    FS_TRACE(log_, MAX, "pathResolver", "PathHelper::pathResolver - searchPath is '%S'\n", path.c_str());
    std::u16string afterColon = path.substr(path.find(u':') + 1);
    for (size_t i = 0; i < drives.size(); ++i) {
      const DriveEntry& drive = drives[i];
      FS_TRACE(log_, MAX, "pathResolver",
               "PathHelper::pathResolver - driveList[%d] is '%S', type: %d, fs: '%S'\n", static_cast<int>(i),
               drive.drive(), static_cast<int>(drive.type), drive.fsName());
      CpuThreshold::doIteration();
      std::u16string driveText = toText(drive.drive());
      size_t colon = driveText.find(u':');
      if ((drive.type & specMask) == 0 || colon == std::u16string::npos) continue;
      std::u16string candidate = driveText.substr(0, colon + 1) + afterColon;
      if (isValidPath(run.driveMap, run.fileSystemNames, specMask, candidate.c_str()) &&
          addCandidate(log_, run, candidate, flag, drive))
        *notResolved = false;
    }
    return;
  }
  std::u16string parent;
  parentOfPattern(path.c_str(), parent);
  size_t colon = parent.find(u':');
  if (colon == std::u16string::npos) return;
  int index = findDriveIndex(drives, parent.substr(0, colon + 1).c_str(), false);
  if (index < 0 || !isValidPath(run.driveMap, run.fileSystemNames, specMask, path.c_str())) return;
  if (addCandidate(log_, run, path, flag, drives[index], /*named=*/true)) *notResolved = false;
}

bool PathHelper::drivePathOf(const std::u16string& text, std::u16string* path) {
  bool device = text.compare(0, 4, u"\\\\?\\") == 0 || text.compare(0, 4, u"\\\\.\\") == 0;
  if (!device) {
    *path = text;
    return true;
  }
  // \\?\ before a drive letter only lifts the length limit of the path after it: that path is
  // served (within the limit the provider keeps). Every other such form names a device, a volume
  // or a share by the system's own namespace, which no drive of the query holds as a path.
  std::u16string after = text.substr(4);
  bool driveLetter = text[2] == u'?' && after.size() >= 2 && after[1] == u':' &&
                     ((after[0] >= u'A' && after[0] <= u'Z') || (after[0] >= u'a' && after[0] <= u'z')) &&
                     (after.size() == 2 || after[2] == u'\\');
  if (driveLetter) {
    *path = after;
    return true;
  }
  FS_TRACE(log_, MIN, "pathResolver", FS_MSG_SPEC_DEVICE_PATH, text.c_str());
  return false;
}

// Resolved paths need only be valid, while roots and unresolved paths must also pass the kept and
// dropped drive lists. A resolved path can therefore remain although its root was filtered out.
void PathHelper::fillOutputs(PathResolverRun& run, const PathList& keptDrivePaths,
                             const PathList& droppedDrivePaths, ResolvedPathList& roots,
                             ResolvedPathList& resolved, ResolvedPathList& unresolved) {
  for (const auto& entry : run.resolved) {
    CpuThreshold::doIteration();
    if (isValidPath(run.driveMap, run.fileSystemNames, mdAllDriveGroup, entry.second.path.text()))
      resolved.push_back(entry.second);
  }
  for (const auto& entry : run.roots) {
    CpuThreshold::doIteration();
    const char16_t* text = entry.second.path.text();
    if (isValidPath(run.driveMap, run.fileSystemNames, mdAllDriveGroup, text) &&
        acceptResolvedPath(text, keptDrivePaths, droppedDrivePaths))
      roots.push_back(entry.second);
  }
  for (const ResolvedPath& entry : run.unresolved) {
    CpuThreshold::doIteration();
    const char16_t* text = entry.path.text();
    if (isValidPath(run.driveMap, run.fileSystemNames, mdAllDriveGroup, text) &&
        acceptResolvedPath(text, keptDrivePaths, droppedDrivePaths))
      unresolved.push_back(entry);
  }
}

void PathHelper::fillNotes(const PathResolverRun& run, const ResolvedPathList& roots, ResolverNotes* notes) {
  for (const ResolvedPath& root : roots) {
    std::u16string key = entryKey(toText(root.path.text()), root.drive);
    if (run.namedRootKeys.count(key) != 0) notes->namedRoots.push_back(root);
  }
  notes->unmatched.insert(notes->unmatched.end(), run.unmatched.begin(), run.unmatched.end());
}

void PathHelper::dumpLists(const ResolvedPathList& roots, const ResolvedPathList& resolved,
                           const ResolvedPathList& excluded, const ResolvedPathList& unresolved) {
  struct Section {
    const ResolvedPathList* list;
    const char* format;
  };
  const Section sections[] = {
      {&resolved, "PathHelper::pathResolver - resolved path ['%S'] [%d] ['%S']\n"},
      {&roots, "PathHelper::pathResolver - parent resolved path ['%S'] [%d] ['%S']\n"},
      {&excluded, "PathHelper::pathResolver - excluded path ['%S'] [%d] ['%S']\n"},
      {&unresolved, "PathHelper::pathResolver - unresolved path ['%S'] [%d] ['%S']\n"},
  };
  FS_TRACE(log_, MAX, "pathResolver", "PathHelper::pathResolver - list info...\n");
  for (const Section& section : sections) {
    for (const ResolvedPath& entry : *section.list) {
      FS_TRACE(log_, MAX, "pathResolver", section.format, entry.path.text(),
               static_cast<int>(entry.drive.type), entry.drive.fsName());
    }
  }
  FS_TRACE(log_, MAX, "pathResolver", "PathHelper::pathResolver - list info end\n");
}
