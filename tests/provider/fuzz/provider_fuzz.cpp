// Fuzz target: the provider asked a random query, as a host asks it, over a small fixed tree.
// Each input makes a provider through createProvider (the cache directory stays between inputs,
// so later inputs open what earlier ones built), runs one query built from the input (include
// and exclude paths, each recursive or not, file-system lists, criteria, case flag, maximum age,
// time budget; now and then a reset first), and destroys the provider. A crash, a sanitizer
// report, an answer other than 0, 1 or 2, or a reported file that is not in the tree on disk
// with the reported size is a finding.
#include <fuzzer/FuzzedDataProvider.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "host/abi/fsprovider_calls.h"
#include "host/fsprovider.h"
#include "host/standin/objects/fsquery.h"
#include "host/standin/objects/fsresults.h"
#include "host/standin/objects/inifsconfig.h"
#include "host/standin/zytcfg/key_store.h"
#include "host/zytcfg.h"

extern "C" FsProvider* createProvider(FsConfig* config);

namespace {

namespace fs = std::filesystem;

// The tree the queries ask about: a few directories and files of every kind of name.
const char* const TREE_FILES[] = {"a.txt",         "B.EXE",          "setup.exe",        "sub/c.dll",
                                  "sub/readme.md", "sub/deep/x.exe", "sub/deep/y y.txt", ".hidden/h.ini",
                                  "Other/Z.DLL",   "Other/empty",    "Other/a.b.c"};

struct Place {
  fs::path root;           // holds the tree and the cache home
  fs::path tree;           // root/tree
  std::u16string winTree;  // the tree in Windows form (C: is the machine's root natively)
  std::string home;        // the cache home in Windows form, narrow
};

std::u16string windowsForm(const fs::path& p) {
  std::string text = p.string();
  std::u16string out = u"C:" + std::u16string(text.begin(), text.end());
  for (char16_t& c : out)
    if (c == u'/') c = u'\\';
  return out;
}

const Place& place() {
  static Place* made = [] {
    Place* p = new Place;
    fs::path base = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    p->root = base / ("fsprovider_fuzz_" + std::to_string(::getpid()));
    p->tree = p->root / "tree";
    for (const char* name : TREE_FILES) {
      fs::path file = p->tree / name;
      fs::create_directories(file.parent_path());
      std::ofstream(file, std::ios::binary) << std::string(std::string(name).size() * 3, 'x');
    }
    fs::create_directories(p->root / "home");
    p->winTree = windowsForm(p->tree);
    std::u16string home = windowsForm(p->root / "home");
    p->home.assign(home.begin(), home.end());
    // The scanned-directories log goes beside the cache home, not to the root of the drive.
    hostKeysSet("common_trace_path", p->home.c_str());
    std::atexit([] {
      std::error_code ignored;
      fs::remove_all(place().root, ignored);
    });
    return p;
  }();
  return *made;
}

// A path for the query: mostly places in and around the tree, sometimes arbitrary text.
std::u16string pathFrom(FuzzedDataProvider& in) {
  const Place& p = place();
  static const char16_t* const TAILS[] = {
      u"",          u"\\",  u"\\sub",        u"\\sub\\deep", u"\\Other",   u"\\SUB",
      u"\\.hidden", u"\\*", u"\\sub\\*.exe", u"\\a.txt",     u"\\nowhere", u"\\sub\\..\\Other"};
  if (in.ConsumeIntegralInRange<int>(0, 2) != 0)
    return p.winTree + TAILS[in.ConsumeIntegralInRange<size_t>(0, sizeof TAILS / sizeof *TAILS - 1)];
  // Arbitrary text below the tree. Parent steps are taken out: a path that climbed out of the
  // place would have the provider walk the whole machine.
  std::string text = in.ConsumeRandomLengthString(60);
  for (size_t at = text.find(".."); at != std::string::npos; at = text.find("..")) text[at + 1] = '_';
  return p.winTree + u"\\" + std::u16string(text.begin(), text.end());
}

// Lower-case ASCII copy (the tree's names are plain ASCII).
std::string lower(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

// Whether a reported row is a file of the tree on disk with the reported size. Names compare
// without regard to case, as Windows names do: a path typed as "SUB" reports "SUB\deep\x.exe" for
// the directory "sub". (No query path climbs out of the tree: the cache's own files, which
// change while a query runs, lie beside it.)
bool onDisk(const FsResultRow& row) {
  const Place& p = place();
  std::u16string whole = row.directory + row.name;
  if (whole.compare(0, 2, u"C:") != 0) return false;
  std::string native;
  for (size_t i = 2; i < whole.size(); ++i) {
    char16_t c = whole[i];
    if (c >= 0x80) return false;
    native += c == u'\\' ? '/' : static_cast<char>(c);
  }
  std::string prefix = lower(p.tree.string()) + "/";
  native = lower(native);
  if (native.compare(0, prefix.size(), prefix) != 0) return false;
  std::string relative = native.substr(prefix.size());
  for (const char* name : TREE_FILES) {
    if (lower(name) != relative) continue;
    std::error_code error;
    return fs::file_size(p.tree / name, error) == row.size && !error;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const Place& p = place();
  FuzzedDataProvider in(data, size);
  IniFsConfig config;
  config.set("fscanner.provider_remote_cache", "home", p.home.c_str());
  if (in.ConsumeBool()) config.set("fscanner.provider_remote_cache", "globalCache", "true");
  FsProvider* provider = createProvider(config.object());
  if (provider == nullptr) return 0;
  if (in.ConsumeIntegralInRange<int>(0, 15) == 0) providerReset(provider, config.object());

  FsQuery query;
  int includes = in.ConsumeIntegralInRange<int>(0, 3);
  for (int i = 0; i < includes; ++i) query.addInclude(pathFrom(in).c_str(), in.ConsumeBool());
  int excludes = in.ConsumeIntegralInRange<int>(0, 2);
  for (int i = 0; i < excludes; ++i) query.addExclude(pathFrom(in).c_str(), in.ConsumeBool());
  static const char16_t* const FILE_SYSTEMS[] = {u"NTFS", u"FAT", u"FAT32", u"ext4", u"tmpfs", u""};
  if (in.ConsumeBool()) query.addFileSystemInclude(FILE_SYSTEMS[in.ConsumeIntegralInRange<int>(0, 5)]);
  if (in.ConsumeBool()) query.addFileSystemExclude(FILE_SYSTEMS[in.ConsumeIntegralInRange<int>(0, 5)]);
  query.setCaseSensitive(in.ConsumeBool());
  uint32_t maxAge = in.ConsumeBool() ? 0 : 86400;
  uint32_t budget = in.ConsumeBool() ? in.ConsumeIntegralInRange<uint32_t>(0, 50) : 20000;
  std::string criteria = in.ConsumeRemainingBytesAsString();
  query.setCriteria(std::u16string(criteria.begin(), criteria.end()).c_str());

  if (std::getenv("PROVIDER_FUZZ_SHOW") != nullptr) {  // to see what a saved input asks
    for (bool include : {true, false}) {
      FsPathSpecList list = include ? query.getIncludePaths() : query.getExcludePaths();
      for (size_t i = 0; i < list.count; ++i) {
        std::u16string path(list.items[i].path);
        std::fprintf(stderr, "%s %s (%s)\n", include ? "include" : "exclude",
                     std::string(path.begin(), path.end()).c_str(),
                     list.items[i].recursive ? "recursive" : "flat");
      }
    }
    std::fprintf(stderr, "criteria %s\n", criteria.c_str());
  }
  FsResults results;
  int answer = providerExecuteQueryEx(provider, results.object(), query.object(), maxAge, budget);
  if (answer < 0 || answer > 2) __builtin_trap();
  for (const FsResultRow& row : results.rows()) {
    if (!onDisk(row)) {
      std::string text(row.directory.begin(), row.directory.end());
      text.append(row.name.begin(), row.name.end());
      std::fprintf(stderr, "reported, not in the tree on disk: %s (%llu bytes)\n", text.c_str(),
                   static_cast<unsigned long long>(row.size));
      __builtin_trap();
    }
  }
  providerDelete(provider);
  return 0;
}
