// control_provider.dll: the entry and the provider.
#include "control_provider.h"

#include "fs_config.h"
#include "fs_query.h"
#include "fs_results.h"
#include "libbase.h"
#include "ucrt_declarations.h"
#include "win32_declarations.h"
#include "zytcfg.h"

namespace {

// Creates a provider from the host's settings and answers queries from a list of files.
// createProvider reads the settings, makes the faults that belong to that stage and passes the
// cache folder's block to the ControlProvider. The first successful executeQueryEx walks the
// include roots into files_ and sets listed_; later ones skip the walk. Either way report filters
// the list and hands the files to the host's results. fault_ carries the chosen fault into the
// query.
constexpr const char* SECTION = "fscanner.provider_remote_cache";
const wchar_t CRITERIA_EXE_DLL[] = L"[FILENAME]=={\"*.exe\",\"*.dll\"}";
constexpr uint32_t REGULAR_FILE_MODE = 0x2000 | 0x0092 | 0x0124;

// Room for a String as a user of the host's String gives it: 256 bytes, 16-aligned.
struct alignas(16) StringRoom {
  unsigned char bytes[256];
};

// The length test must come first: with a name shorter than the suffix, the start of the
// comparison would lie before name. For "SETUP.EXE" and ".exe" it starts at 9 - 4 = 5, and the
// last argument, 1, ignores case.
bool endsWithNoCase(const wchar_t* name, const wchar_t* suffix) {
  size_t length = wcslen(name);
  size_t suffixLength = wcslen(suffix);
  return length >= suffixLength &&
         CompareStringOrdinal(name + length - suffixLength, -1, suffix, -1, 1) == CSTR_EQUAL;
}

DWORD __stdcall callHostOffThread(void*) {
  zytm_free(zytm_malloc(16));
  return 0;
}

DWORD __stdcall doNothing(void*) {
  return 0;
}

// Waits for the thread to end, so whatever start does has happened before the query goes on.
void runThread(ThreadStart start) {
  HANDLE thread = CreateThread(nullptr, 0, start, nullptr, 0, nullptr);
  if (thread != nullptr) {
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
  }
}

// The cache folder as the provider keeps it: the home text made wide, in a zytm block.
wchar_t* wideCopy(const char* text) {
  // The length -1 counts the closing zero too, so "C:\" needs 4 units and the copy comes out
  // terminated. An answer of 0 means the conversion failed.
  int units = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
  if (units <= 0) return nullptr;
  wchar_t* wide = static_cast<wchar_t*>(zytm_malloc(size_t(units) * sizeof(wchar_t)));
  if (wide != nullptr) MultiByteToWideChar(CP_ACP, 0, text, -1, wide, units);
  return wide;
}

// Asks the host for the trace key through String and ZytCfg, as a provider that keeps a trace
// of scanned folders does, and uses every String member.
void readTraceKey(CcLogWrapper* logger, ControlFault fault) {
  StringRoom keyRoom;
  StringRoom valueRoom;
  // Objects built in raw room are not destroyed at the end of the scope; the explicit destructor
  // calls below are what ends them, and that lets a fault leave one out.
  String* key = new (&keyRoom) String("common_trace_path");
  // Flips a single bit after construction and before getKey and the trace call use the key.
  if (fault == ControlFault::STRING_ROOM_DAMAGED) keyRoom.bytes[100] ^= 0x01;
  String* value = new (&valueRoom) String(ZytCfg::getKey(*key));
  const char* text = *value;
  logger->traceMAX(__LINE__, __FILE__, "readTraceKey",
                   "common_trace_path is '%s' (%d characters, first %d, %d)", text, value->length(),
                   int(key->charAt(0)), value->compareTo(*key, 1));
  value->~String();
  if (fault != ControlFault::STRING_NOT_DESTROYED) key->~String();
}

// Reads a value of the provider's section as MSVC's std::string, copied out as wide text; fault
// decides how the value is destroyed.
wchar_t* readHome(FsConfig* config, ControlFault fault) {
  alignas(8) unsigned char room[sizeof(MsvcString)];
  MsvcString* home = new (room) MsvcString(config->getValue(SECTION, "home", "C:\\"));
  // Copied before any destructor runs, since the text belongs to the value.
  wchar_t* wide = wideCopy(home->c_str());
  if (fault == ControlFault::VALUE_FREED_TWICE) {
    unsigned char copy[sizeof(MsvcString)];
    // Saves the live bytes and puts them back after the first destructor, so the second one below
    // meets the value as it was and not what the first left behind.
    memcpy(copy, room, sizeof copy);
    home->~MsvcString();
    memcpy(room, copy, sizeof copy);
  }
  if (fault != ControlFault::VALUE_NOT_FREED) home->~MsvcString();
  return wide;
}

bool readGlobalCache(const FsConfig* config, ControlFault fault) {
  alignas(8) unsigned char room[sizeof(MsvcString)];
  MsvcString* value = new (room) MsvcString(config->getValue(SECTION, "globalCache", "false"));
  bool global = strcmp(value->c_str(), "true") == 0;
  // global is already worked out, so the text may go. A value whose text is not on the heap is
  // destroyed normally even under this fault.
  if (fault == ControlFault::VALUE_FREED_INSIDE && value->onHeap()) {
    free(const_cast<char*>(value->c_str()));
  } else {
    value->~MsvcString();
  }
  return global;
}

void makeBlockFault(ControlFault fault) {
  if (fault == ControlFault::ZYTM_FREED_TWICE) {
    void* block = zytm_malloc(8);
    zytm_free(block);
    zytm_free(block);
  } else if (fault == ControlFault::ZYTM_UNKNOWN_BLOCK) {
    uint64_t local = 0;
    zytm_free(&local);
  } else if (fault == ControlFault::ZYTM_LEFT_OVER) {
    // The block's only pointer ends with this function, so nothing can free it later. The text
    // takes 10 of the 12 characters, closing zero included.
    wchar_t* text = static_cast<wchar_t*>(zytm_malloc(12 * sizeof(wchar_t)));
    if (text != nullptr) memcpy(text, L"left over", 10 * sizeof(wchar_t));
  }
}

}  // namespace

extern "C" FsProvider* createProvider(FsConfig* config) {
  CcLogWrapper* logger = getCcLogFs();
  if (config == nullptr) {
    logger->traceMAX(__LINE__, __FILE__, "createProvider",
                     "::createProvider[control_provider] - no configuration\n");
    return nullptr;
  }
  ControlFault fault = controlFault();
  wchar_t* cacheDirectory = readHome(config, fault);
  bool global = readGlobalCache(config, fault);
  logger->traceMAX(__LINE__, __FILE__, "createProvider",
                   "::createProvider[control_provider] - cache '%S'%s\n",
                   cacheDirectory != nullptr ? cacheDirectory : L"", global ? " (global)" : "");
  readTraceKey(logger, fault);
  makeBlockFault(fault);
  // Comes after the trace key and the block faults, so those happen even when there is no cache
  // folder.
  if (cacheDirectory == nullptr) return nullptr;
  if (fault != ControlFault::NO_REMOTE_FLAG && config->hostOptions() != nullptr)
    config->hostOptions()->cacheRemoteDrives = 1;
  // From here the provider owns cacheDirectory, and deleting it after a failed init releases the
  // block as well.
  FsProvider* provider = new ControlProvider(cacheDirectory, fault);
  if (provider->init(config) != 0) {
    delete provider;
    return nullptr;
  }
  return provider;
}

ControlProvider::ControlProvider(wchar_t* cacheDirectory, ControlFault fault)
    : logger_(getCcLogFs()), cacheDirectory_(cacheDirectory), fault_(fault) {}

ControlProvider::~ControlProvider() {
  logger_->traceMidEntry(__LINE__, __FILE__, "~ControlProvider",
                         "ControlProvider::~ControlProvider - closing\n");
  zytm_free(cacheDirectory_);
}

int ControlProvider::init(const FsConfig*) {
  return 0;
}

int ControlProvider::auxOperation(int, void*) {
  return 0;
}

// Answers 1 once a query has been answered, otherwise 0. It passes NONE so that the fault in
// reading "globalCache" is made at creation only. Neither flag nor the list is cleared, and since
// reset comes here too, queries after a reset are still answered from the list.
int ControlProvider::shutdown(const FsConfig* config) {
  logger_->traceMidEntry(__LINE__, __FILE__, "shutdown", "ControlProvider::shutdown - enter...\n");
  if (config != nullptr) readGlobalCache(config, ControlFault::NONE);
  return answered_ ? 1 : 0;
}

int ControlProvider::reset(const FsConfig* config) {
  return shutdown(config);
}

int ControlProvider::executeQueryEx(FsResultsBase* results, FsQueryBase* query, uint32_t, uint32_t) {
  CpuThreshold::Initialize(query->getCpuThrottle());
  FsPathSpecList includes = query->getIncludePaths();
  // The answers of this call and of the other calls without a variable are dropped; they do not
  // affect which files are reported.
  query->getExcludePaths();
  query->getFileSystemIncludes();
  query->getFileSystemExcludes();
  const wchar_t* criteria = query->getCriteria();
  query->isCaseSensitive();
  query->isReusePathLists();
  makeQueryFault(query);
  // Empty criteria ask for every file; other criteria must equal the one known text exactly, case
  // included, or the query fails with 1 before any root is walked.
  bool everyFile = criteria[0] == 0;
  if (!everyFile && CompareStringOrdinal(criteria, -1, CRITERIA_EXE_DLL, -1, 0) != CSTR_EQUAL) {
    logger_->traceMIN(__LINE__, __FILE__, "executeQueryEx", "control_provider: criteria '%S' not understood",
                      criteria);
    return 1;
  }
  for (size_t i = 0; i < includes.count; ++i) {
    const wchar_t* root = includes.items[i].path;
    if (listed_) {
      logger_->traceMIN(__LINE__, __FILE__, "executeQueryEx",
                        "IMPORTANT: retrieving data from cache for '%S'", root);
    } else if (!files_.addTree(root)) {
      logger_->traceMIN(__LINE__, __FILE__, "executeQueryEx", "IMPORTANT: (ACCESS FAILED) '%S'", root);
      return 1;
    } else {
      logger_->traceMIN(__LINE__, __FILE__, "executeQueryEx", "IMPORTANT: File system access on '%S'", root);
    }
  }
  // Set only after the loop, so the first query walks each of its roots and not just the first,
  // and a query that fails on a root leaves it false.
  listed_ = true;
  report(results, everyFile);
  answered_ = true;
  return 0;
}

void ControlProvider::report(FsResultsBase* results, bool everyFile) {
  // Starts true unless the fault is MISSING_FILE, so normally nothing is skipped. Being local, it
  // makes each report drop its first matching file under that fault.
  bool leftOut = fault_ != ControlFault::MISSING_FILE;
  for (size_t i = 0; i < files_.count(); ++i) {
    const ControlFile& file = files_.file(i);
    // Counts the files of the list before the filter, so 250 files give three calls, at 0, 100 and
    // 200, however few match.
    if (i % 100 == 0) CpuThreshold::doIteration();
    if (!everyFile && !endsWithNoCase(file.name, L".exe") && !endsWithNoCase(file.name, L".dll")) continue;
    if (!leftOut) {
      leftOut = true;
      continue;
    }
    results->addFile(file.directory, file.name, file.size, REGULAR_FILE_MODE, L"0", 0, 0);
  }
}

void ControlProvider::makeQueryFault(FsQueryBase* query) {
  if (fault_ == ControlFault::FORBIDDEN_QUERY_SLOT) {
    query->getQueryId();
  } else if (fault_ == ControlFault::HOST_CALL_OFF_THREAD) {
    runThread(&callHostOffThread);
  } else if (fault_ == ControlFault::THREAD_STARTED) {
    runThread(&doNothing);
  } else if (fault_ == ControlFault::CRASH) {
    // The volatile pointer must be read at run time, so the compiler cannot see that it is null
    // and drop the write.
    int* volatile target = nullptr;
    *target = 1;
  }
}
