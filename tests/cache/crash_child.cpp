// The dying child of the crash tests.
#include "cache/crash_child.h"

#include <cstdlib>
#include <string>

#include "cache/engine_fixture.h"
#include "host/standin/zytcfg/key_store.h"
#include "host/zytcfg.h"
#include "platform/platform.h"

const char* const CRASH_CHILD_FLAG = "--cache-crash-child";

namespace {

std::string& selfPath() {
  static std::string path;
  return path;
}

std::string shellArg(const std::string& arg) {
  if (platformIsWindows()) return "\"" + arg + "\"";
  std::string quoted = "'";
  for (char c : arg) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// A cache whose process ends when it is about to store its dieAt-th file.
class DyingCache : public FS_CacheBase {
 public:
  DyingCache(const char16_t* cacheDir, const FsHostOptions* options, unsigned dieAt)
      : FS_CacheBase(u"fsc_dir", u"fsc_fil", cacheDir, true, true, options, u"provider_remote_cache"),
        dieAt_(dieAt) {}
  bool acceptFile(FsQueryBase*, const char16_t*) override {
    if (++seen_ == dieAt_) std::_Exit(9);
    return true;
  }

 private:
  unsigned dieAt_;
  unsigned seen_ = 0;
};

}  // namespace

void setCrashSelfPath(const char* path) {
  selfPath() = path;
}

int runCrashChild(const std::u16string& cacheDir, const std::u16string& root, unsigned dieAt) {
  std::string command = shellArg(selfPath()) + " " + CRASH_CHILD_FLAG + " " + shellArg(narrow(cacheDir)) +
                        " " + shellArg(narrow(root)) + " " + std::to_string(dieAt);
  if (platformIsWindows()) command = "\"" + command + "\"";
  return std::system(command.c_str());
}

int runCrashChild(int argc, char** argv) {
  if (argc != 3) return 2;
  std::u16string cacheDir, root;
  Platform& platform = currentPlatform();
  if (!platform.toWide(argv[0], &cacheDir) || !platform.toWide(argv[1], &root)) return 2;
  hostKeysSet("common_trace_path", argv[0]);
  FsHostOptions options;
  DyingCache cache(cacheDir.c_str(), &options, unsigned(std::strtoul(argv[2], nullptr, 10)));
  if (cache.lock(5000) != CACHE_SUCCESS || cache.create(5000, FS_CACHE_OPEN_ALWAYS) != CACHE_SUCCESS)
    return 3;
  FsQuery query = makeQuery({root});
  FsResults results;
  int32_t code = cache.runQuery(results.object(), query.object(), 60000, 3600);
  std::_Exit(code == CACHE_SUCCESS ? 0 : 4);
}
