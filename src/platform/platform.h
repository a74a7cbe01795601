// The operating-system seam: everything the provider asks of the operating system goes
// through this interface. Three implementations exist: thin Win32 calls (windows build), the
// project's POSIX layer that stands in for Windows (native build), and a scripted in-memory
// machine for tests. The process uses one instance at a time; tests may replace it.
//
// All paths are null-terminated UTF-16 (char16_t) in Windows form ("C:\dir\file"), at most
// FS_MAX_PATH units including the terminator. Narrow text is the ANSI code page on Windows and
// UTF-8 on the native build.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "base/name_rule.h"
#include "platform/folder_check.h"

// Longest path in units, terminator included.
constexpr unsigned FS_MAX_PATH = 260;

// File attribute bits, with the values Windows gives them.
constexpr uint32_t FS_ATTR_READONLY = 0x0001;
constexpr uint32_t FS_ATTR_HIDDEN = 0x0002;
constexpr uint32_t FS_ATTR_SYSTEM = 0x0004;
constexpr uint32_t FS_ATTR_DIRECTORY = 0x0010;
constexpr uint32_t FS_ATTR_ARCHIVE = 0x0020;
// Natively: a FIFO, a socket or a device (neither a regular file, a directory nor a link), which
// is listed but never opened. Windows reserves the bit for its own devices.
constexpr uint32_t FS_ATTR_DEVICE = 0x0040;
constexpr uint32_t FS_ATTR_NORMAL = 0x0080;
constexpr uint32_t FS_ATTR_REPARSE_POINT = 0x0400;

// Drive types, with the values GetDriveTypeW answers.
enum FsDriveType : uint32_t {
  FS_DRIVE_UNKNOWN = 0,
  FS_DRIVE_NO_ROOT_DIR = 1,
  FS_DRIVE_REMOVABLE = 2,
  FS_DRIVE_FIXED = 3,
  FS_DRIVE_REMOTE = 4,
  FS_DRIVE_CDROM = 5,
  FS_DRIVE_RAMDISK = 6
};

// Which file an entry or an open handle is: its volume and its file number on that volume
// (natively st_dev and st_ino; on Windows the volume serial number and the file ID). 0 in either
// field: the system did not say.
struct FsFileId {
  uint64_t volume = 0;
  uint64_t file = 0;
};

// One entry of a directory listing.
struct FsFindData {
  uint32_t attributes = 0;    // FS_ATTR_* bits
  uint64_t creationTime = 0;  // FILETIME: 100 ns units since 1601-01-01 UTC
  uint64_t lastAccessTime = 0;
  uint64_t lastWriteTime = 0;
  uint64_t size = 0;
  char16_t name[FS_MAX_PATH] = {};  // long name
  char16_t shortName[14] = {};      // 8.3 name, empty when the volume keeps none
  FsFileId id;                      // the entry itself (a link's own, not its target's); only
                                    // listings of an open directory (listDirectory) fill it
};

// How a listing call ended.
enum class FsFindStatus {
  Ok,
  NoMoreFiles,       // the listing is complete (or the pattern matched nothing)
  NotFound,          // the directory does not exist (any more): removed or replaced meanwhile;
                     // only where the system tells it apart (the POSIX layer), else Other
  SharingViolation,  // the directory is in use; the caller may retry after a pause
  Changed,           // opening a listed directory or file: what stands under its name now is not
                     // what was listed (a link or junction, another directory, another volume
                     // mounted over it, or no longer a directory); nothing was opened
  Refused,           // opening a walk's root: the path names a link or junction, or something
                     // that is not a directory; nothing was opened
  Other              // any other failure; FsFindResult::code holds the system's code
};

struct FsFindResult {
  FsFindStatus status = FsFindStatus::Other;
  uint32_t code = 0;  // the system's error code for Other (GetLastError / errno)
};

// An open listing; released only through Platform::findClose.
struct FsFindHandle;

// An open directory: what a walk lists, and opens its subdirectories and files relative to, so
// that what it reaches is what it listed wherever the directory's name leads meanwhile.
// Released only through Platform::closeDirectory (platform/directory_handle.h shares one).
struct FsDirectory;

// What a file-status query answers (the fields of _wstat64i32 the provider reads).
struct FsFileStatus {
  uint32_t mode = 0;  // st_mode bits as the Windows C runtime gives them (0x4000 dir, 0x8000 regular,
                      // 0x2000 character device, 0x0100 read, 0x0080 write, 0x0040 execute; the
                      // owner's three bits repeated for group and others)
  int64_t size = 0;
  int64_t modifiedTime = 0;  // calendar seconds
  int64_t accessTime = 0;    // calendar seconds
  int64_t changeTime = 0;    // calendar seconds (creation time on Windows)
  uint32_t device = 0;       // drive number of the path: 0 for A:, 2 for C:
  uint16_t inode = 0;        // serial number, low 16 bits (always 0 on Windows)
  int16_t linkCount = 0;
  int16_t userId = 0;
  int16_t groupId = 0;
};

// The WOW64 calls the system offers.
struct FsWow64Functions {
  bool isWow64Process = false;
  bool disableRedirection = false;
};

// Result of creating a directory.
enum class FsCreateDirResult { Created, AlreadyExists, Failed };

class Platform {
 public:
  virtual ~Platform() {}

  // --- Directory listing -------------------------------------------------------------
  // Starts listing the entries that match pattern (a directory followed by "\*" or another
  // wildcard name). On Ok, *handle is set and data holds the first entry.
  virtual FsFindResult findFirst(const char16_t* pattern, FsFindData* data, FsFindHandle** handle) = 0;
  virtual FsFindResult findNext(FsFindHandle* handle, FsFindData* data) = 0;
  virtual void findClose(FsFindHandle* handle) = 0;

  // --- Open directories -----------------------------------------------------------------
  // A walk opens its root from the path once and everything below it relative to what it holds
  // open, never by a path again: a link, a junction or another volume put in place of a listed
  // directory or file is never entered, listed or read.
  //
  // Opens the directory at path (absolute Windows form; a trailing backslash but on a drive root
  // names nothing: NotFound) as a walk's root: links before its last component are followed (they are the
  // path as given), a link or junction at its last component is Refused, and so is anything that is not a
  // directory. On Ok, *directory is open; NotFound, SharingViolation or Other otherwise.
  virtual FsFindResult openRootDirectory(const char16_t* path, FsDirectory** directory) = 0;
  // Opens the subdirectory name (one component) of parent that a listing of parent described as
  // listed: never following a link at it, and Changed unless what was opened is a directory, not
  // a link or junction, with listed's identity (its file, and its volume where listed names
  // one). NotFound when nothing (or a file) stands under the name now.
  virtual FsFindResult openChildDirectory(FsDirectory* parent, const char16_t* name, const FsFileId& listed,
                                          FsDirectory** child) = 0;
  // Starts listing every entry of the open directory, as findFirst with the pattern "*" does
  // (with "." and "..", but not at a drive root), each entry with its id. The directory stays
  // open; the handle goes on with findNext and ends with findClose (before closeDirectory).
  virtual FsFindResult listDirectory(FsDirectory* directory, FsFindData* data, FsFindHandle** handle) = 0;
  virtual void closeDirectory(FsDirectory* directory) = 0;
  // Opens the file name of directory for shared binary reading (as openSharedRead) when it is
  // the regular file listed: no link followed, no wait (a FIFO), no device opened (natively not
  // even for the look at what it is), and what was opened is listed's file where listed names
  // one (volume and file; 0 skips that check). Null with errno set otherwise: ENOENT when
  // nothing stands under the name, EACCES for a directory, a denied file or anything that is
  // not a regular file, EIDRM when the name holds another file than the one listed.
  virtual FILE* openListedFile(FsDirectory* directory, const char16_t* name, const FsFileId& listed) = 0;

  // --- Drives ------------------------------------------------------------------------
  // The logical drive roots in drive-letter order, each as "X:\".
  virtual std::vector<std::u16string> logicalDriveRoots() = 0;
  virtual FsDriveType driveType(const char16_t* root) = 0;
  // The file-system name of the volume at root ("NTFS", "FAT32", ...); false when unknown.
  virtual bool volumeFileSystem(const char16_t* root, std::u16string* name) = 0;
  // How the volume at root compares names (platform/name_rules.h): exactly, or without case by
  // the system's fold.
  virtual NameRule nameRule(const char16_t* root) = 0;

  // --- Paths and files ---------------------------------------------------------------
  // The absolute form of path (as _wfullpath): "." and ".." resolved, relative paths taken
  // from the current directory. False when the result would not fit units.
  virtual bool fullPath(const char16_t* path, char16_t* out, size_t units) = 0;
  virtual bool currentDirectory(std::u16string* out) = 0;
  virtual FsCreateDirResult createDirectory(const char16_t* path) = 0;
  virtual bool removeDirectory(const char16_t* path) = 0;
  // 0 on success, otherwise an errno value (as _wremove / _wrename).
  virtual int removeFile(const char16_t* path) = 0;
  virtual int renameFile(const char16_t* from, const char16_t* to) = 0;
  // Puts the file from in place of the file to (which may exist) in one step, so that a crash
  // leaves either the old or the new file under the name to, never none. 0 on success,
  // otherwise an errno value. The default removes to and renames (not atomic); real platforms
  // override it.
  virtual int replaceFile(const char16_t* from, const char16_t* to) {
    int removed = removeFile(to);
    (void)removed;
    return renameFile(from, to);
  }
  virtual bool fileStatus(const char16_t* path, FsFileStatus* status) = 0;
  // The path as this build's own file calls take it: on Windows the narrow form of the same
  // text; on the native build the drive-mapped POSIX path as bytes (names mapped back from their
  // Windows form). False when the path's drive has no mapping.
  virtual bool nativePath(const char16_t* path, std::string* native) = 0;
  // Opens a regular file for binary reading that other processes may hold open in any mode
  // (_fsopen with _SH_DENYNO), without waiting. Null on failure with errno set as the Windows C
  // runtime sets it: ENOENT for a missing file, EACCES for a directory or a denied file, and
  // EACCES for anything that is not a regular file (a device, a pipe, a FIFO, a socket; natively
  // also a symbolic link, which is not followed).
  virtual FILE* openSharedRead(const char* narrowPath) = 0;

  // --- Private folders and files -------------------------------------------------------
  // What the cache writes, truncates or deletes is never reached through a link and never
  // lies where another user could put it.
  //
  // Creates directory with its rights given at creation, not applied afterwards: full control
  // for the account userName (the calling user when null) and the administrators, nobody else
  // (POSIX: mode 0700 whatever the umask, owned by that user). An entry that already stands
  // there is left as it is and answers AlreadyExists, whatever it is: checkPrivateFolder says
  // whether it may be used.
  virtual FsCreateDirResult createPrivateDirectory(const char16_t* path, const char16_t* userName) = 0;
  // Whether the folder at path may hold what only the calling user and the administrators may
  // change (folder_check.h gives the rule).
  virtual FsFolderCheck checkPrivateFolder(const char16_t* path) = 0;
  // Creates the file at path, or empties the one there, for writing by the calling user alone
  // (POSIX: mode 0600 whatever the umask); text: line breaks as the system's text files have
  // them. Refused, before anything is emptied, when path names a link (ELOOP), something that
  // is not a regular file (EACCES), another user's file (EPERM) or a file that has more than
  // one name (EMLINK, a hard link). Null with errno set on failure.
  virtual FILE* createPrivateFile(const char16_t* path, bool text) = 0;
  // Opens the existing file at path for binary reading, the one way every file of the cache is
  // read (its tables' mapped files are opened by the same checks, mmfile.h): never through a link
  // (POSIX: O_NOFOLLOW; Windows: a reparse point is refused), never waiting on what opens (POSIX:
  // O_NONBLOCK, cleared once the file passed; Windows: anything but a file on a disk is refused),
  // and only the calling user's regular file with one name (checked on what was opened, not on
  // the path). Null with errno set: ENOENT missing, ELOOP a link, EACCES not a regular file (a
  // FIFO, a device, a folder), EPERM another user's file, EMLINK a file with a second name.
  virtual FILE* openPrivateRead(const char16_t* path) = 0;
  // Whether anything stands at path (a file, a folder, a FIFO, a link whether or not its target
  // exists), without following a link and without opening it.
  virtual bool entryExists(const char16_t* path) = 0;
  // Deletes directory (absolute Windows form, no trailing backslash) with everything in it
  // and answers true when directory itself went. The tree is never left: a link inside it is
  // removed as a link (or, where the system cannot remove the link alone, left in place), and a
  // directory that is itself a link is not touched (false). Entries whose name begins with '.'
  // stay, and so does their directory; entries whose path would reach FS_MAX_PATH units stay.
  // Other failures are passed over.
  virtual bool deleteTree(const char16_t* directory) = 0;

  // --- Time --------------------------------------------------------------------------
  virtual int64_t calendarSeconds() = 0;  // seconds since 1970-01-01 UTC
  virtual uint32_t tickCount() = 0;       // milliseconds since an arbitrary start, wrapping
  virtual void sleepMs(uint32_t milliseconds) = 0;

  // --- Accounts and rights -----------------------------------------------------------
  virtual bool currentUserName(std::u16string* name) = 0;
  // True when an account of that name exists on this machine.
  virtual bool lookupAccount(const char16_t* name) = 0;
  // Gives the directory an access list of its own: full control for the named user (everyone
  // when userName is null) and the administrators; nobody else. False when the account is not
  // found or the list cannot be applied. (POSIX: owner-only mode 0700, set on the directory
  // opened without following a link: a link is refused.)
  virtual bool applyDirectoryAccess(const char16_t* directory, const char16_t* userName) = 0;
  virtual bool isAdministrator() = 0;

  // --- System folders and WOW64 ------------------------------------------------------
  // The folder of a CSIDL number, as SHGetFolderPathW gives it; false when there is none.
  virtual bool folderPath(int csidl, std::u16string* path) = 0;
  virtual bool windowsDirectory(std::u16string* path) = 0;
  virtual bool systemDirectory(std::u16string* path) = 0;
  // Which of the system's two WOW64 calls exist (looked up at run time on Windows; an old
  // system may lack either, and the native build has neither).
  virtual FsWow64Functions wow64Functions() = 0;
  // Whether this is a 32-bit process on a 64-bit system. False when the query is missing or
  // failed; *error then holds the system's error code (0 when the query is missing).
  virtual bool isWow64Process(bool* wow64, uint32_t* error) = 0;
  // Switches WOW64 file-system redirection off for the calling thread, for the thread's life.
  // False when the switch is missing or failed; *error as for isWow64Process.
  virtual bool disableWow64Redirection(uint32_t* error) = 0;

  // --- Thread-local slots --------------------------------------------------------------
  // A slot index, or a negative number when none is left.
  virtual int tlsAlloc() = 0;
  virtual void* tlsGet(int slot) = 0;
  virtual bool tlsSet(int slot, void* value) = 0;
  virtual void tlsFree(int slot) = 0;

  // --- Text at the boundary ----------------------------------------------------------
  // Wide to narrow and back (wcstombs / mbstowcs on Windows, UTF-8 on the native build).
  // False when the text cannot be converted.
  virtual bool toNarrow(const char16_t* wide, std::string* narrow) = 0;
  virtual bool toWide(const char* narrow, std::u16string* wide) = 0;
};

// The process's platform: the real one of this build unless a test replaced it.
Platform& currentPlatform();
// Makes platform the process's platform (null restores the real one); returns the previous.
Platform* setPlatform(Platform* platform);
// The real platform of this build (Win32 or POSIX).
Platform& systemPlatform();

// True on the windows build (the Win32 implementation), false on the native build. Tests use it
// to skip what only makes sense on one side.
bool platformIsWindows();
