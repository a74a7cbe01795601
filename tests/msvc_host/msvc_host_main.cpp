// msvc_host.exe: a host built for Microsoft's C++ ABI drives a provider DLL as the real host
// does, over a real tree, and fails on anything the DLL does against the host's contract.
//
//   msvc_host.exe [--log FILE] [PROVIDER.dll]     (default provider_remote_cache.dll, beside it)
//
// Steps, each with its own exit status when it fails (the first failure's status is the
// process's; every failure is told on stderr and in the log):
//   load the DLL with LoadLibraryW, find createProvider, call it with an FsConfig whose "home" is
//   longer than 15 characters and that has no "threads" key; the host options' cacheRemoteDrives
//   must become 1; init (slot 1) and auxOperation (slot 2) answer 0; executeQueryEx (slot 5) with
//   [FILENAME]=={"*.exe","*.dll"} reports exactly the tree's .exe and .dll files with their sizes
//   and scans the tree; the same query again is answered from the cache; a query without
//   criteria reports every file; shutdown (slot 3) answers 1, since the provider has answered a
//   query; delete runs slot 0 with flag 1. Then no zytm block or String may be left, each
//   std::string value must have been freed exactly once with the UCRT's free, and no rule of the
//   host monitor may have been broken during any call.
#include "crash_report.h"
#include "fs_provider.h"
#include "host_config.h"
#include "host_monitor.h"
#include "host_query.h"
#include "host_results.h"
#include "plugin_call.h"
#include "result_check.h"
#include "test_tree.h"
#include "ucrt_declarations.h"
#include "ucrt_free_watch.h"
#include "win32_declarations.h"

namespace {

enum HostExit : unsigned {
  EXIT_PASSED = 0,
  EXIT_USAGE = 2,
  EXIT_SETUP = 3,
  EXIT_LOAD = 4,
  EXIT_NO_ENTRY = 5,
  EXIT_NO_PROVIDER = 6,
  EXIT_OPTIONS = 7,
  EXIT_INIT = 8,
  EXIT_AUX = 9,
  EXIT_QUERY_SCAN = 10,
  EXIT_QUERY_CACHE = 11,
  EXIT_QUERY_EVERY_FILE = 12,
  EXIT_SHUTDOWN = 13,
  EXIT_LEFT_OVER = 14,
  EXIT_VALUES = 15,
  EXIT_CONTRACT = 16,
  EXIT_CRASH = 17,
};

const wchar_t CRITERIA_EXE_DLL[] = L"[FILENAME]=={\"*.exe\",\"*.dll\"}";
#define THROTTLE_TEXT "1000:10:95:5"
const char THROTTLE[] = THROTTLE_TEXT;
// What libbase notes when the query's throttle text reaches CpuThreshold::Initialize.
const char THROTTLE_NOTE[] = "CpuThreshold::Initialize(" THROTTLE_TEXT ")";
constexpr uint32_t MAX_AGE_SECONDS = 86400;
constexpr uint32_t TIME_BUDGET_MS = 60000;

unsigned firstFailure = EXIT_PASSED;

void failed(unsigned status) {
  if (firstFailure == EXIT_PASSED) firstFailure = status;
}

struct Arguments {
  const wchar_t* log = nullptr;
  const wchar_t* provider = L"provider_remote_cache.dll";
};

bool parseArguments(Arguments* arguments) {
  int count = 0;
  wchar_t** words = CommandLineToArgvW(GetCommandLineW(), &count);
  for (int i = 1; words != nullptr && i < count; ++i) {
    if (CompareStringOrdinal(words[i], -1, L"--log", -1, 0) == CSTR_EQUAL && i + 1 < count) {
      arguments->log = words[++i];
    } else if (words[i][0] != L'-') {
      arguments->provider = words[i];
    } else {
      monitorSay("usage: msvc_host.exe [--log FILE] [PROVIDER.dll]");
      return false;
    }
  }
  return true;  // words stay for the life of the process
}

// The provider DLL beside this program.
WidePath besideProgram(const wchar_t* name) {
  wchar_t self[MAX_PATH];
  DWORD length = GetModuleFileNameW(nullptr, self, MAX_PATH);
  while (length > 0 && self[length - 1] != L'\\' && self[length - 1] != L'/') --length;
  self[length] = 0;
  WidePath path(self);
  path.append(name);
  return path;
}

// The cache home: a narrow path (the configuration's text) longer than 15 characters, so that
// FsConfig::getValue answers it as a heap std::string.
bool makeHome(const TestTree& tree, char* home, int size) {
  WidePath path(tree.folder());
  path.join(L"cache home of the msvc host");
  BOOL lossy = 0;
  int bytes = WideCharToMultiByte(CP_ACP, 0, path.text(), -1, home, size, nullptr, &lossy);
  if (bytes == 0 || lossy) {
    monitorFail("the cache home \"%S\" has no narrow form in the ANSI code page", path.text());
    return false;
  }
  return true;
}

FsProvider* makeProvider(HMODULE module, HostConfig* config, const FsHostOptions& options) {
  auto create = reinterpret_cast<CreateProviderFunction>(GetProcAddress(module, "createProvider"));
  if (create == nullptr) {
    monitorFail("the DLL exports no createProvider");
    failed(EXIT_NO_ENTRY);
    return nullptr;
  }
  FsProvider* provider = nullptr;
  {
    PluginCall call("createProvider");
    provider = create(config);
  }
  if (provider == nullptr) {
    monitorFail("createProvider answered null (see the log for the plug-in's reason)");
    failed(EXIT_NO_PROVIDER);
    return nullptr;
  }
  if (options.cacheRemoteDrives != 1 || options.options != 0 || options.checksumFilter != nullptr) {
    monitorFail(
        "createProvider left the host options as {filter %p, options 0x%x, cacheRemoteDrives %u}; "
        "expected {null, 0x0, 1}",
        options.checksumFilter, options.options, unsigned(options.cacheRemoteDrives));
    failed(EXIT_OPTIONS);
  }
  return provider;
}

void expectAnswer(const char* what, int answer, int expected, unsigned status) {
  if (answer == expected) return;
  monitorFail("%s answered %d; expected %d", what, answer, expected);
  failed(status);
}

void runQuery(FsProvider* provider, const TestTree& tree, const wchar_t* criteria, TreeFilter filter,
              bool expectScan, const char* name, unsigned status) {
  HostQuery query(tree.root(), criteria, THROTTLE);
  HostResults results;
  uint32_t mark = monitorNoteCount();
  int answer = 0;
  {
    PluginCall call(name);
    answer = provider->executeQueryEx(&results, &query, MAX_AGE_SECONDS, TIME_BUDGET_MS);
  }
  bool ok = answer == 0;
  if (!ok) monitorFail("%s: executeQueryEx answered %d; expected 0 (success)", name, answer);
  ok = compareWithTree(results, tree, filter, name) && ok;
  bool scanned = monitorNotedSince(mark, "File system access on");
  if (expectScan && !scanned) {
    monitorFail("%s: the plug-in did not log scanning the tree (\"IMPORTANT: File system access on ...\")",
                name);
    ok = false;
  } else if (!expectScan && scanned) {
    monitorFail("%s: the plug-in scanned the tree again instead of answering from its cache", name);
    ok = false;
  }
  if (!monitorNotedSince(mark, THROTTLE_NOTE)) {
    monitorFail("%s: CpuThreshold::Initialize was not called with the query's throttle text \"%s\"", name,
                THROTTLE);
    ok = false;
  }
  monitorSay("%s: answer %d, %zu files reported", name, answer, results.reportedCount());
  if (!ok) failed(status);
}

void driveProvider(FsProvider* provider, HostConfig* config, const TestTree& tree) {
  int answer = 0;
  {
    PluginCall call("init (slot 1)");
    answer = provider->init(config);
  }
  expectAnswer("init (slot 1)", answer, 0, EXIT_INIT);
  {
    PluginCall call("auxOperation (slot 2)");
    answer = provider->auxOperation(0, nullptr);
  }
  expectAnswer("auxOperation (slot 2)", answer, 0, EXIT_AUX);
  runQuery(provider, tree, CRITERIA_EXE_DLL, TreeFilter::EXE_AND_DLL, true, "the first query (*.exe, *.dll)",
           EXIT_QUERY_SCAN);
  runQuery(provider, tree, CRITERIA_EXE_DLL, TreeFilter::EXE_AND_DLL, false,
           "the second query (from the cache)", EXIT_QUERY_CACHE);
  runQuery(provider, tree, L"", TreeFilter::EVERY_FILE, false, "the query without criteria",
           EXIT_QUERY_EVERY_FILE);
  {
    PluginCall call("shutdown (slot 3)");
    answer = provider->shutdown(config);
  }
  expectAnswer("shutdown (slot 3) of a provider that answered queries", answer, 1, EXIT_SHUTDOWN);
  {
    PluginCall call("the deleting destructor (slot 0)");
    delete provider;
  }
}

// Loads the provider and drives it; the tree and the configuration are the caller's.
void run(const Arguments& arguments, const TestTree& tree, const char* home) {
  FsHostOptions options = {nullptr, 0, 0};
  HostConfig config(&options, home);
  WidePath path = besideProgram(arguments.provider);
  HMODULE module = nullptr;
  {
    PluginCall call("LoadLibraryW");
    module = LoadLibraryW(path.text());
  }
  if (module == nullptr) {
    monitorFail(
        "LoadLibraryW(\"%S\") failed with error %lu: the DLL, or a DLL it imports, is missing or refused "
        "(this host offers libCcLogWrapper.dll, libbase.dll and libzytcfg.dll; see the check of its tables)",
        path.text(), GetLastError());
    failed(EXIT_LOAD);
    return;
  }
  freeWatchInstall(module);
  FsProvider* provider = makeProvider(module, &config, options);
  if (provider == nullptr) return;
  driveProvider(provider, &config, tree);
  if (!monitorCheckNothingLeft("after the provider was deleted")) failed(EXIT_LEFT_OVER);
  if (!freeWatchCheck("after the provider was deleted")) failed(EXIT_VALUES);
  // The DLL stays loaded, as a host keeps its plug-ins for the life of the process.
}

void removeTree(void* tree) {
  static_cast<TestTree*>(tree)->remove();
}

}  // namespace

extern "C" void hostMain() {
  TestTree tree;
  installCrashReport(EXIT_CRASH, &removeTree, &tree);
  Arguments arguments;
  if (!parseArguments(&arguments)) ExitProcess(EXIT_USAGE);
  if (arguments.log != nullptr && !monitorOpenLog(arguments.log)) {
    monitorSay("msvc_host: cannot create the log \"%S\" (error %lu)", arguments.log, GetLastError());
    ExitProcess(EXIT_SETUP);
  }
  char home[MAX_PATH * 2];
  if (!tree.create() || !makeHome(tree, home, sizeof home)) {
    tree.remove();
    ExitProcess(EXIT_SETUP);
  }
  run(arguments, tree, home);
  tree.remove();
  uint32_t failures = monitorFailures();
  if (failures > 0) failed(EXIT_CONTRACT);
  if (firstFailure == EXIT_PASSED) {
    monitorSay("msvc_host: PASSED: %S kept the host's contract", arguments.provider);
  } else {
    monitorSay("msvc_host: FAILED with exit status %u: %u failures with %S%s%S", firstFailure, failures,
               arguments.provider, arguments.log != nullptr ? "; the plug-in's log is " : "",
               arguments.log != nullptr ? arguments.log : L"");
  }
  ExitProcess(firstFailure);
}
