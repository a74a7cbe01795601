// A scripted in-memory machine for tests: drives of every media type with their file systems,
// a tree of directories and files with attributes, short names, sizes, times and junctions,
// listing faults on chosen calls or directories, a clock the test moves, and the identity,
// folder and WOW64 answers of the machine. Names are looked up without regard to case, as on
// Windows; entries are listed in the order they were added, after "." and ".." (which every
// directory but a drive root lists first, as Windows does).
//
// Files open for reading only when they were given content (addFileContent): the content is
// served from an anonymous temporary file. Any other file opens with ENOENT, a directory with
// EACCES. nativePath answers the UTF-8 form of the full path, as Windows answers the narrow form.
//
// Every entry has an id of its own (the file ID of its listings, the drive letter as volume);
// open directories hold their entry wherever it moves, as handles do. A root is opened as the
// Windows layer opens it: looked up through a listing of its parent (one listing call, with that
// listing's faults), then held.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/platform.h"

class MemoryMachine : public Platform {
 public:
  // An empty machine: no drives; current directory C:\, user "user1" (an existing account), not
  // an administrator; the clock at 1700000000 s and tick 1000; no WOW64 query.
  MemoryMachine();
  ~MemoryMachine() override;

  // --- Building the machine -------------------------------------------------------------
  // Adds (or replaces) drive "X:" with its media type; fileSystem null means the volume gives
  // no information (an empty optical drive).
  MemoryMachine& addDrive(const char16_t* drive, FsDriveType type, const char16_t* fileSystem);
  // Adds a directory, and the missing directories above it. FS_ATTR_DIRECTORY is always set.
  // False when the drive is unknown, a file stands in the way or a name is longer than 255
  // units (whole paths may exceed FS_MAX_PATH, as they can on Windows).
  bool addDir(const char16_t* path, uint32_t attributes = FS_ATTR_DIRECTORY, const char16_t* shortName = u"");
  // Adds (or replaces) a file with the missing directories above it; false as addDir.
  bool addFile(const char16_t* path, uint64_t size = 0, uint32_t attributes = FS_ATTR_ARCHIVE,
               const char16_t* shortName = u"");
  // A file whose content openSharedRead serves; its size is the content's.
  bool addFileContent(const char16_t* path, const std::string& content,
                      uint32_t attributes = FS_ATTR_ARCHIVE);
  // A junction: a directory entry with the reparse-point bit whose listing shows target's.
  bool addJunction(const char16_t* path, const char16_t* target);
  // The three FILETIMEs of an entry; false when it does not exist.
  bool setTimes(const char16_t* path, uint64_t creation, uint64_t lastAccess, uint64_t lastWrite);
  // Makes openSharedRead of path fail with errno error (such as EACCES).
  bool setOpenError(const char16_t* path, int error);
  // Whether an entry exists at path (junctions are not followed at the last step).
  bool exists(const char16_t* path);
  // Makes checkPrivateFolder of the folder at path answer problem (once it exists and is a
  // folder; a missing path answers Missing, a junction Link, a file NotAFolder, whatever is set).
  void setFolderProblem(const char16_t* path, FsFolderProblem problem);
  // Paths at or below realDirectory (an absolute Windows-form directory of the real platform,
  // such as a TempDirectory) go to the real platform unchanged: listings, directories, file
  // removal, renaming and replacing, status, native paths, shared reading and access lists. So
  // the cache engine can keep its files on disk while the tree it scans is in memory. Such calls
  // are neither counted nor faulted; a rename between the two worlds fails with EXDEV.
  void passThrough(const std::u16string& realDirectory);

  // --- Scripted listing faults ----------------------------------------------------------
  // Listing calls (findFirst and findNext alike) are numbered from 1 over the machine's life.
  // The n-th call answers status (with code) instead of doing its work.
  void failListingCall(unsigned n, FsFindStatus status = FsFindStatus::SharingViolation, uint32_t code = 32);
  // The first count findFirst calls on directory answer a sharing violation.
  void shareViolations(const char16_t* directory, unsigned count);
  // A listing of directory delivers entries entries ("." and ".." count) and then findNext
  // answers status (Other, or NotFound for a directory removed meanwhile) with code.
  void failListingAfter(const char16_t* directory, unsigned entries, uint32_t code,
                        FsFindStatus status = FsFindStatus::Other);
  // findFirst on directory answers status with code (access denied: Other and 5; a directory
  // removed since its parent was listed: NotFound and 3).
  void denyListing(const char16_t* directory, uint32_t code = 5, FsFindStatus status = FsFindStatus::Other);
  unsigned listingCalls();
  // Listings opened by findFirst and listDirectory and not yet closed.
  unsigned openListings();
  // Directories opened and not yet closed.
  unsigned openDirectories();
  // Exchanges the entries at a and b in one step (as renameat2 with RENAME_EXCHANGE): each takes
  // the other's place and name, keeping its id. False when either is missing or a drive root.
  bool exchange(const char16_t* a, const char16_t* b);
  // Runs action once, right after a listing of directory has read its entries (under the
  // machine's lock; the action may change the tree). Also for a pass-through directory opened
  // with openRootDirectory and below, whose listing has then read its first entries.
  void whenListed(const char16_t* directory, std::function<void()> action);

  // --- The clock ------------------------------------------------------------------------
  void setClock(int64_t calendarSeconds, uint32_t tickCount);
  // Moves both clocks on; calendar seconds follow the milliseconds.
  void advanceMs(uint64_t milliseconds);
  // Every tickCount() call moves the clock on by step milliseconds after answering (0: never).
  void setTickStep(uint32_t step);
  uint64_t sleptMs();
  unsigned sleepCalls();

  // --- Identity, folders, WOW64 ---------------------------------------------------------
  void setCurrentDirectoryPath(const char16_t* path);
  // Null makes currentUserName fail. The name becomes an existing account.
  void setUserName(const char16_t* name);
  void addAccount(const char16_t* name);
  void setAdministrator(bool administrator);
  // Null removes the folder.
  void setFolder(int csidl, const char16_t* path);
  void setWindowsDirectory(const char16_t* path);
  void setSystemDirectory(const char16_t* path);
  // queryAvailable false: isWow64Process is missing. disableSucceeds false: the switch fails
  // with error 5 (access denied).
  void setWow64(bool queryAvailable, bool wow64, bool disableSucceeds);
  // Finer control: which calls exist, and the error each answers (0: it succeeds).
  void setWow64Functions(bool queryAvailable, bool disableAvailable);
  void setWow64Errors(uint32_t queryError, uint32_t disableError);
  unsigned disableRedirectionCalls();
  // Every successful applyDirectoryAccess: (directory, user name or "" for everyone), and every
  // directory createPrivateDirectory made (with the named user, or the machine's own user).
  std::vector<std::pair<std::u16string, std::u16string>> accessGrants();
  // tlsAlloc answers -1 while exhausted.
  void setTlsExhausted(bool exhausted);
  unsigned tlsSlotsInUse();

  // --- Platform ---------------------------------------------------------------------------
  FsFindResult findFirst(const char16_t* pattern, FsFindData* data, FsFindHandle** handle) override;
  FsFindResult findNext(FsFindHandle* handle, FsFindData* data) override;
  void findClose(FsFindHandle* handle) override;
  FsFindResult openRootDirectory(const char16_t* path, FsDirectory** directory) override;
  FsFindResult openChildDirectory(FsDirectory* parent, const char16_t* name, const FsFileId& listed,
                                  FsDirectory** child) override;
  FsFindResult listDirectory(FsDirectory* directory, FsFindData* data, FsFindHandle** handle) override;
  void closeDirectory(FsDirectory* directory) override;
  FILE* openListedFile(FsDirectory* directory, const char16_t* name, const FsFileId& listed) override;
  std::vector<std::u16string> logicalDriveRoots() override;
  FsDriveType driveType(const char16_t* root) override;
  bool volumeFileSystem(const char16_t* root, std::u16string* name) override;
  NameRule nameRule(const char16_t* root) override;
  bool fullPath(const char16_t* path, char16_t* out, size_t units) override;
  bool currentDirectory(std::u16string* out) override;
  FsCreateDirResult createDirectory(const char16_t* path) override;
  bool removeDirectory(const char16_t* path) override;
  int removeFile(const char16_t* path) override;
  int renameFile(const char16_t* from, const char16_t* to) override;
  int replaceFile(const char16_t* from, const char16_t* to) override;
  bool fileStatus(const char16_t* path, FsFileStatus* status) override;
  bool nativePath(const char16_t* path, std::string* native) override;
  FILE* openSharedRead(const char* narrowPath) override;
  FsCreateDirResult createPrivateDirectory(const char16_t* path, const char16_t* userName) override;
  FsFolderCheck checkPrivateFolder(const char16_t* path) override;
  // A file made (or emptied) in memory; what is written goes to a temporary file that is not kept.
  FILE* createPrivateFile(const char16_t* path, bool text) override;
  FILE* openPrivateRead(const char16_t* path) override;
  bool entryExists(const char16_t* path) override;
  // Junctions inside the tree are removed as links; a junction given as the tree is not touched.
  bool deleteTree(const char16_t* directory) override;
  int64_t calendarSeconds() override;
  uint32_t tickCount() override;
  void sleepMs(uint32_t milliseconds) override;
  bool currentUserName(std::u16string* name) override;
  bool lookupAccount(const char16_t* name) override;
  bool applyDirectoryAccess(const char16_t* directory, const char16_t* userName) override;
  bool isAdministrator() override;
  bool folderPath(int csidl, std::u16string* path) override;
  bool windowsDirectory(std::u16string* path) override;
  bool systemDirectory(std::u16string* path) override;
  FsWow64Functions wow64Functions() override;
  bool isWow64Process(bool* wow64, uint32_t* error) override;
  bool disableWow64Redirection(uint32_t* error) override;
  int tlsAlloc() override;
  void* tlsGet(int slot) override;
  bool tlsSet(int slot, void* value) override;
  void tlsFree(int slot) override;
  bool toNarrow(const char16_t* wide, std::string* narrow) override;
  bool toWide(const char* narrow, std::u16string* wide) override;

  struct Node;
  struct Listing;
  struct Directory;

 private:
  struct Drive;
  struct Fault {
    FsFindStatus status;
    uint32_t code;
  };

  // Resolves path to an absolute, folded key form and finds its node (following junctions on
  // the way, and at the end when followLast); null when absent.
  Node* find(const std::u16string& path, bool followLast);
  Node* findAbsolute(const std::u16string& absolute, bool followLast);
  Node* parentOf(const std::u16string& absolute, std::u16string* leaf);
  // Creates missing directories down to absolute; null when a file is in the way.
  Node* makeDirectories(const std::u16string& absolute);
  bool absolute(const std::u16string& path, std::u16string* out);
  Node* addEntry(const char16_t* path, bool directory, uint32_t attributes, const char16_t* shortName);
  bool listingFault(Fault* fault);
  // The listing of parent (whose folded path is key) under pattern: the faults scripted for key,
  // then a snapshot of the entries, "." and ".." first when listsDots.
  FsFindResult startListing(Node* parent, const std::u16string& key, const std::u16string& pattern,
                            bool listsDots, FsFindData* data, FsFindHandle** handle);
  // Runs the action whenListed set for the directory of folded path key, if any.
  void runListedAction(const std::u16string& key);
  // A file's content as an open stream (errno set and null when it has none to give).
  FILE* openContent(Node* node);
  // Keeps a node taken out of the tree alive: open directories may still hold it.
  void retire(std::unique_ptr<Node> node);
  // True when path lies in a pass-through directory.
  bool isReal(const char16_t* path);

  std::recursive_mutex lock_;
  std::map<char16_t, std::unique_ptr<Drive>> drives_;
  std::u16string currentDir_ = u"C:\\";
  bool haveUser_ = true;
  std::u16string userName_ = u"user1";
  std::vector<std::u16string> accounts_;
  bool administrator_ = false;
  std::map<int, std::u16string> folders_;
  std::u16string windowsDir_, systemDir_;
  bool wow64Available_ = false, wow64_ = false, disableAvailable_ = false;
  uint32_t wow64QueryError_ = 0, disableError_ = 0;
  unsigned disableCalls_ = 0;
  std::vector<std::pair<std::u16string, std::u16string>> grants_;
  bool tlsExhausted_ = false;
  std::set<int> tlsSlots_;
  int64_t baseSeconds_ = 1700000000;
  uint32_t baseTick_ = 1000;
  uint64_t elapsedMs_ = 0;
  uint32_t tickStep_ = 0;
  uint64_t sleptMs_ = 0;
  unsigned sleepCalls_ = 0;
  unsigned calls_ = 0;
  unsigned openListings_ = 0;
  unsigned openDirectories_ = 0;
  std::map<std::u16string, std::function<void()>> listedActions_;  // by folded absolute directory
  std::vector<std::unique_ptr<Node>> retired_;
  std::map<unsigned, Fault> callFaults_;
  std::map<std::u16string, unsigned> shareViolations_;  // keyed by folded absolute directory
  struct Failure {
    unsigned entries;  // for failAfter_: the entries listed before it
    Fault fault;
  };
  std::map<std::u16string, Failure> failAfter_;
  std::map<std::u16string, Fault> denied_;
  std::vector<std::u16string> realDirectories_;               // folded keys
  std::map<std::u16string, FsFolderProblem> folderProblems_;  // by folded absolute path
};
