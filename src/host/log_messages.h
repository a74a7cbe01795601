// The messages of the plug-in's log that a host reads: fscan learns from them which roots came
// from the cache and which were scanned, how far a build has come, the build's summary, what the
// answer could not include, and why a query was busy or refused. The plug-in writes each of them
// with the format named here; the host recognises each by its format, compared as text with the
// one named here (each side holds its own copy), and reads what it needs from the message's
// arguments, so that a message cannot change its wording on one side only. Every format is
// printf's, with %S for wide text.
#pragma once

// --- The provider's start (traceMIN, once per createProvider that has a configuration): the
// build's version (base/version.h) ------------------------------------------------------------
constexpr const char* FS_MSG_PROVIDER_VERSION = "::createProvider[provider_remote_cache] - version %s\n";

// --- The provider's query entry (traceMidExit): the cache could not be made or opened, with the
// engine's code. It closes the failure: fscan gives the engine's own failure message before it
// (failure_messages.h) as the reason when there is one.
constexpr const char* FS_MSG_CREATE_CACHE_FAILED =
    "FS_RemoteCacheProvider::executeQueryEx - create cache failed with error %d\n";

// --- The cache build (traceMID while the directory goes to the scanned-directories log, else
// traceMAX; "%s::%s" is the cache object's name and "scan") ----------------------------------
// Before each attempt at listing a directory: its listing pattern.
constexpr const char* FS_MSG_SCANNING_DIRECTORY = "%s::%s - scanning %S dir";

// --- The query driver's roots (traceMIN; path, drive, media type, file system) -------------
constexpr const char* FS_MSG_ROOT_FROM_CACHE =
    "IMPORTANT: %s::%s - retrieving data from cache for '%S' (drive: '%S', type: %d, fs: '%S')";
// After FS_MSG_ROOT_FROM_CACHE: when the cached tree was built (its root row's CREATIONTIME,
// calendar seconds), so that a host can say how old the answer is.
constexpr const char* FS_MSG_ROOT_BUILT_AT = "%s::%s - the cached tree of '%S' was built at %u";
constexpr const char* FS_MSG_ROOT_REFRESHED_IN_PLACE =
    "%s::%s - Existing tree for '%S' in the cache is out of date. Refreshing it in place.";
constexpr const char* FS_MSG_ROOT_SCANNED =
    "IMPORTANT: File system access on '%S' (drive: '%S', type: %d, fs: '%S')";
constexpr const char* FS_MSG_ROOT_SCAN_OK =
    "IMPORTANT: (OK) File system access on '%S' (drive: '%S', type: %d, fs: '%S')";
constexpr const char* FS_MSG_ROOT_TIMED_OUT =
    "IMPORTANT: (TIMEOUT) File system access on '%S' (drive: '%S', type: %d, fs: '%S')";
// The host asked to stop (Ctrl-C) while the root was being built: the build ended there.
constexpr const char* FS_MSG_ROOT_STOPPED =
    "IMPORTANT: (STOPPED) File system access on '%S' (drive: '%S', type: %d, fs: '%S')";
constexpr const char* FS_MSG_ROOT_ACCESS_FAILED =
    "IMPORTANT: (ACCESS FAILED) File system access on '%S' (drive: '%S', type: %d, fs: '%S')";

// --- Paths the query asked for that nothing answers (traceMIN) --------------------------------
// The resolver ("PathHelper::pathResolver"): a query path left out, with its text as given.
// Its folder tokens could not be expanded (a folder the system cannot give, or a result too long):
constexpr const char* FS_MSG_SPEC_TOKENS_DROPPED =
    "IMPORTANT: PathHelper::pathResolver - the folder tokens of '%S' cannot be expanded; it is left out.\n";
// A device or volume form (\\.\..., \\?\ before anything but a drive letter), no path of a drive:
constexpr const char* FS_MSG_SPEC_DEVICE_PATH =
    "IMPORTANT: PathHelper::pathResolver - '%S' is a device or volume path, not a path of a drive; it is "
    "left out.\n";
// The driver ("%s::%s" the cache object's name and the driver's): an include that names a path
// on a drive of its own (a drive letter, or the current drive) that no drive of the query's media
// types and file systems holds, as resolved.
constexpr const char* FS_MSG_INCLUDE_NOT_SERVED =
    "IMPORTANT: %s::%s - no drive of the query's media types and file systems holds '%S'; nothing is "
    "answered for it.";
// A root that an include named on a drive of its own is no directory the walk can enter (it does
// not exist, or it is a link, a junction or a file): nothing is stored for it, and the next query
// looks again. Roots found through a wildcard drive or a media drive token are skipped without it.
constexpr const char* FS_MSG_ROOT_NOT_ENTERED =
    "IMPORTANT: %s::%s - '%S' is not a directory the scan can enter; nothing is stored for it.";

// --- The build summary of a query's pass (traceMIN): files, directories, and for a pass of a
// second or more the hours, minutes, seconds and entries per second ---------------------------
constexpr const char* FS_MSG_BUILD_SUMMARY_INSTANT =
    "IMPORTANT: BUILDING CACHE SUMMARY - %d files and %d directories scanned. Scan duration 0 seconds.";
constexpr const char* FS_MSG_BUILD_SUMMARY =
    "IMPORTANT: BUILDING CACHE SUMMARY - %d files and %d directories scanned. Scan duration '%ld' hours "
    "'%ld' "
    "minutes '%ld' seconds. %d entries per second.";

// --- What the walks of a query's roots could not see (traceMIN, with every answer of a query
// whose roots have something to report, scanned now or answered from the cache; "%s::%s" is
// the cache object's name and the driver's). Per kind with a count that is not 0: the count
// message, then one path message per kept path (walk/walk_report.h) ----------------------------
constexpr const char* FS_MSG_UNLISTED_DIRECTORIES =
    "IMPORTANT: %s::%s - %u directories could not be listed; files in them are missing from the answer.";
constexpr const char* FS_MSG_UNLISTED_DIRECTORY = "IMPORTANT: %s::%s - directory not listed: '%S'";
constexpr const char* FS_MSG_LONG_PATHS =
    "IMPORTANT: %s::%s - %u paths longer than 259 characters were left out of the answer.";
constexpr const char* FS_MSG_LONG_PATH = "IMPORTANT: %s::%s - path left out for its length: '%S'";
constexpr const char* FS_MSG_UNCHECKED_FILES =
    "IMPORTANT: %s::%s - %u files could not be read for their checksums; the answer gives them none.";
constexpr const char* FS_MSG_UNCHECKED_FILE = "IMPORTANT: %s::%s - checksums not computed: '%S'";

// --- Locks (traceMAX) --------------------------------------------------------------------
// The provider's first query could not get the cache's lock in time (busy).
constexpr const char* FS_MSG_CACHE_LOCK_TIMED_OUT =
    "FS_RemoteCacheProvider::create - cache lock timed out!\n";
// The named mutex refused a lock that other users could reach: the refusal line
// (FS_LOCK_REFUSAL of platform/folder_check.h and why).
constexpr const char* FS_MSG_MUTEX_REFUSED = "Win32Mutex::wait() - %s\n";

// --- Refused cache folders (traceMIN): a folder that others could change is never used ------
// The cache's lock found its folder unsafe ("%s::%s" the cache object's name and the operation's):
// the folder (narrow text) and why, the parts of the refusal line of platform/folder_check.h
// (FS_CACHE_FOLDER_REFUSAL, folderRefusalReason).
constexpr const char* FS_MSG_CACHE_FOLDER_REFUSED = "%s::%s - cannot use the cache folder '%s': %s";
// A shutdown or reset left a global cache's folder alone: its refusal line (folderRefusalLine).
constexpr const char* FS_MSG_SHUTDOWN_FOLDER_REFUSED = "FS_RemoteCacheProvider::shutdown - %s\n";

// --- The criteria parser's diagnostics begin with the class that wrote them --------------------
constexpr const char* FS_MSG_SYNTAX_ANALYZER_PREFIX = "SyntaxAnalyzer::";
constexpr const char* FS_MSG_SYNTAX_TREE_PREFIX = "SyntaxTree::";
