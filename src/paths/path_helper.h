// PathHelper: resolves the path specifications of a query into concrete paths on the machine's
// drives, and decides whether a path falls under a list of path entries.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <string>

#include "paths/drive_helper.h"
#include "paths/resolved_path.h"
#include "platform/folder_ids.h"

class CcLogWrapper;
struct PathResolverRun;

// Drive key (lower-cased drive + file-system name, such as c:ntfs) -> drive.
typedef std::map<std::u16string, DriveEntry> DriveMap;
// Lower-cased file-system names of the drives, in ascending order.
typedef std::set<std::u16string> FileSystemSet;

// What pathResolver tells beyond its four lists, for a caller that says what a query could not
// serve (both lists are appended to).
struct ResolverNotes {
  // The roots that a query path named on a drive of its own (a drive letter, or none: the
  // current drive), as against roots found through a wildcard drive or a media drive token, which
  // may lack the folder on some drive without a word.
  ResolvedPathList namedRoots;
  // The query paths naming a drive of their own that resolved on no drive (their paths as
  // rebuilt), also those on no kept drive, which unresolved leaves out.
  PathList unmatched;
};

class PathHelper {
 public:
  // Takes the host's file-scanner logger.
  PathHelper();

  // Resolves specs on drives (the pruned drive list) and appends to roots (the directories to
  // scan from), resolved (the resolved specifications) and unresolved (specifications resolved
  // on no drive whose path still lies on a kept drive); empties excluded. keptDrivePaths and
  // droppedDrivePaths name the kept drives and those the pruning dropped. mediaMask sets the
  // media of specifications without a media prefix (4 remote, 25 other, 31 all, else local).
  // A query path whose folder tokens cannot be expanded, or whose text reaches FS_MAX_PATH
  // units, is dropped; so is a candidate path that would reach FS_MAX_PATH units. A path in the
  // long-path form of a drive (\\?\C:\...) is that path; any other device or volume form
  // (\\.\..., \\?\UNC\...) is dropped. A dropped query path is said at traceMIN
  // (FS_MSG_SPEC_TOKENS_DROPPED, FS_MSG_SPEC_DEVICE_PATH); notes (may be null) receive the rest
  // of what the caller may have to say.
  void pathResolver(const PathList& specs, const DriveList& drives, const PathList& keptDrivePaths,
                    const PathList& droppedDrivePaths, ResolvedPathList& roots, ResolvedPathList& resolved,
                    ResolvedPathList& excluded, ResolvedPathList& unresolved, uint32_t mediaMask,
                    ResolverNotes* notes = nullptr);

  // True when path begins, without regard to case, with the drive text of a drive of driveMap
  // whose media type bit is in mediaMask (the first drive found decides). False for a null
  // path, an empty fileSystemNames or a mask of 0.
  bool isValidPath(const DriveMap& driveMap, const FileSystemSet& fileSystemNames, uint32_t mediaMask,
                   const char16_t* path);

  // The drive map and file-system set of isValidPath, built from the entries of drives that
  // have a drive text. Appends to both.
  static void buildDriveMap(const DriveList& drives, DriveMap& driveMap, FileSystemSet& fileSystemNames);

  // The absolute, normalised form of path in a new block of zytm_malloc (release with
  // zytm_free). Null for a null path, a path of FS_MAX_PATH units or more, a result that does
  // not fit FS_MAX_PATH units, or when no block can be had.
  static char16_t* realPath(const char16_t* path);

  // Appends the ancestors of entry's text to prefixes, deepest first, and the matching single
  // components to components, all with entry's flag: C:\A\B gives C:\A\B, C:\A, C:\ and
  // B, A, C:\. A null text appends nothing.
  static void splitPath(const PathItem& entry, PathList& prefixes, PathList& components);

  // True when an entry of list covers path: the entry's text matches path as a path pattern,
  // its names compared under names (the rule of path's volume), sub-paths matching when
  // recursiveOnly or the entry's flag is set. With recursiveOnly, non-recursive entries are
  // passed over. False for an empty list or a null path.
  static bool matchPathList(const char16_t* path, const PathList& list, NameRule names, bool recursiveOnly);

  // Index of the longest entry of list whose text matches path (sub-paths matching by the
  // entry's flag, names compared under names), the first of equally long ones; -1 when none
  // matches.
  static int longestMatchIndex(const char16_t* path, const PathList& list, NameRule names);

  // False when path lies on a dropped drive more closely than on a kept one: the longest match
  // in dropped is longer than the longest match in kept, or there is none in kept. True
  // otherwise, also for a path on no listed drive.
  static bool acceptResolvedPath(const char16_t* path, const PathList& keptDrivePaths,
                                 const PathList& droppedDrivePaths);

  // Copies text into out (limit units), replacing every folder token %NAME% by the folder of
  // the first token whose name begins with NAME (%% takes the first); a name no token begins
  // with is copied with its percent signs. 0 on success; -1 when an argument is missing or a
  // folder cannot be obtained; -2 when the result, with its terminator, does not fit limit
  // units. On failure out holds an empty text (when out and limit allow).
  static int expandTokens(const char16_t* text, char16_t* out, size_t limit);

  // The path of a system folder (CSIDL number) into out, which holds FS_MAX_PATH units.
  // FS_S_OK on success; FS_E_FAIL when the folder cannot be obtained or does not fit.
  static FsHresult getFolderPath(int csidl, char16_t* out);

  // The fixed directory above the first wildcard of path: C:\data\*.log gives C:\data\,
  // C:\*.log and C:\a* give C:\; a path without wildcard gives itself; null gives "".
  static void parentOfPattern(const char16_t* path, std::u16string& out);

  // Index of the first drive whose text begins with prefix (compared over the prefix's
  // length in the given mode); -1 when prefix is null, does not end with ':' or begins no
  // drive's text.
  static int findDriveIndex(const DriveList& drives, const char16_t* prefix, bool caseSensitive);

 private:
  void resolveSpecification(PathResolverRun& run, const PathItem& spec, const DriveList& drives,
                            uint32_t mediaMask);
  void resolveOnMediaToken(PathResolverRun& run, const std::u16string& drivePart, const std::u16string& rest,
                           bool flag, const DriveList& drives, uint32_t specMask, bool* notResolved);
  void resolveOnDriveOrWildcard(PathResolverRun& run, std::u16string& drivePart, const std::u16string& rest,
                                std::u16string& path, bool flag, const DriveList& drives, uint32_t specMask,
                                bool* notResolved);
  // The path of spec (its media prefix split off) as it is resolved: the long-path form of a drive
  // loses its prefix. False, with FS_MSG_SPEC_DEVICE_PATH, for any other device or volume form.
  bool drivePathOf(const std::u16string& text, std::u16string* path);
  void fillOutputs(PathResolverRun& run, const PathList& keptDrivePaths, const PathList& droppedDrivePaths,
                   ResolvedPathList& roots, ResolvedPathList& resolved, ResolvedPathList& unresolved);
  void fillNotes(const PathResolverRun& run, const ResolvedPathList& roots, ResolverNotes* notes);
  void dumpLists(const ResolvedPathList& roots, const ResolvedPathList& resolved,
                 const ResolvedPathList& excluded, const ResolvedPathList& unresolved);

  CcLogWrapper* log_;
};
