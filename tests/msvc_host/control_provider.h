// control_provider.dll: a small provider written against this host's own declarations, built
// for the MSVC ABI, that keeps the host's contract. It is the harness's reference: the test host
// must pass it, and must fail it, with the right message, for each fault it can be told to make
// (environment variable MSVC_HOST_CONTROL_FAULT). It lists the tree with FindFirstFileW on the
// first query and answers later queries from that list; it understands only the criteria the
// test host asks (none, and [FILENAME]=={"*.exe","*.dll"}).
#pragma once

#include "cclog_wrapper.h"
#include "fs_provider.h"

// The faults the control provider can make, each breaking one rule the test host checks.
enum class ControlFault {
  NONE,
  FORBIDDEN_QUERY_SLOT,  // calls the query's slot 0
  HOST_CALL_OFF_THREAD,  // calls zytm_malloc and zytm_free on a thread of its own
  THREAD_STARTED,        // starts a thread that calls nothing of the host
  ZYTM_FREED_TWICE,
  ZYTM_UNKNOWN_BLOCK,  // zytm_free of an address zytm_malloc never gave
  ZYTM_LEFT_OVER,
  STRING_ROOM_DAMAGED,   // writes into a String's room, then uses it
  STRING_NOT_DESTROYED,  // builds a String and never destroys it
  VALUE_NOT_FREED,       // never destroys the std::string of "home"
  VALUE_FREED_TWICE,     // destroys it twice
  VALUE_FREED_INSIDE,    // frees the text of the big "globalCache" value instead of its raw pointer
  MISSING_FILE,          // leaves the first file out of every answer
  NO_REMOTE_FLAG,        // leaves cacheRemoteDrives alone
  CRASH,                 // writes through a null pointer while answering a query
};

// The fault named by MSVC_HOST_CONTROL_FAULT (none when it is not set; an unknown name ends the
// process, saying so).
ControlFault controlFault();

// One file of the control provider's list: texts from zytm_malloc.
struct ControlFile {
  wchar_t* directory;  // ends in '\'
  wchar_t* name;
  uint64_t size;
};

// The files below the include roots, listed once.
class ControlFileList {
 public:
  ControlFileList() = default;
  ~ControlFileList();
  ControlFileList(const ControlFileList&) = delete;
  ControlFileList& operator=(const ControlFileList&) = delete;

  // Adds every file below root (links are not entered). False when a folder cannot be listed.
  bool addTree(const wchar_t* root);
  size_t count() const { return count_; }
  const ControlFile& file(size_t index) const { return files_[index]; }

 private:
  bool addFolder(wchar_t* path, size_t length, size_t capacity);
  void add(const wchar_t* directory, size_t directoryLength, const wchar_t* name, uint64_t size);

  ControlFile* files_ = nullptr;
  size_t count_ = 0;
  size_t room_ = 0;
};

class ControlProvider : public FsProvider {
 public:
  ControlProvider(wchar_t* cacheDirectory, ControlFault fault);
  ~ControlProvider() override;

  int init(const FsConfig* config) override;
  int auxOperation(int operation, void* data) override;
  int shutdown(const FsConfig* config) override;
  int reset(const FsConfig* config) override;
  int executeQueryEx(FsResultsBase* results, FsQueryBase* query, uint32_t maxAgeSeconds,
                     uint32_t timeBudgetMs) override;

 private:
  void report(FsResultsBase* results, bool everyFile);
  void makeQueryFault(FsQueryBase* query);

  CcLogWrapper* logger_;
  wchar_t* cacheDirectory_;  // zytm block, owned
  ControlFault fault_;
  ControlFileList files_;
  bool listed_ = false;
  bool answered_ = false;
};
