// The dying child of the crash tests.
#include "cache/crash_child.h"

#include <cstdlib>
#include <memory>
#include <string>

#include "cache/engine_fixture.h"
#include "host/standin/zytcfg/key_store.h"
#include "host/zytcfg.h"
#include "platform/platform.h"
#include "platform/system_platform.h"
#include "support/scoped_platform.h"

const char* const CRASH_CHILD_FLAG = "--cache-crash-child";

namespace {

std::string& selfPath() {
  static std::string path;
  return path;
}

// Inside single quotes a POSIX shell takes everything literally but the quote itself, so each one
// closes the text, adds an escaped quote and reopens it: it's becomes 'it'\''s'.
std::string shellArg(const std::string& arg) {
  if (platformIsWindows()) return "\"" + arg + "\"";
  std::string quoted = "'";
  for (char c : arg) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// The real platform of a process that ends when a listing hands out its dieAt-th file: the build
// (which lists on the query thread alone) is then about to store that file's row.
class DyingPlatform final : public SystemPlatform {
 public:
  explicit DyingPlatform(unsigned dieAt) : dieAt_(dieAt) {}
  FsFindResult listDirectory(FsDirectory* directory, FsFindData* data, FsFindHandle** handle) override {
    return counted(SystemPlatform::listDirectory(directory, data, handle), *data);
  }
  FsFindResult findNext(FsFindHandle* handle, FsFindData* data) override {
    return counted(SystemPlatform::findNext(handle, data), *data);
  }

 private:
  FsFindResult counted(const FsFindResult& result, const FsFindData& data) {
    // Both listing calls hand out entries, so both count here. The order of the conditions keeps
    // directories and failed calls out of seen_. With dieAt 2 the first file passes and the second
    // ends the process; 0 is never met, so the child runs through. _Exit skips destructors, so the
    // cache is not closed.
    if (result.status == FsFindStatus::Ok && (data.attributes & FS_ATTR_DIRECTORY) == 0 && ++seen_ == dieAt_)
      std::_Exit(9);
    return result;
  }

  unsigned dieAt_;
  unsigned seen_ = 0;
};

}  // namespace

// Must be called before a child is started, as the command line begins with this path.
void setCrashSelfPath(const char* path) {
  selfPath() = path;
}

int runCrashChild(const std::u16string& cacheDir, const std::u16string& root, unsigned dieAt) {
  std::string command = shellArg(selfPath()) + " " + CRASH_CHILD_FLAG + " " + shellArg(narrow(cacheDir)) +
                        " " + shellArg(narrow(root)) + " " + std::to_string(dieAt);
  // cmd strips the outermost quotes of such a command, so an extra pair protects the inner ones.
  if (platformIsWindows()) command = "\"" + command + "\"";
  // The value is that of std::system: for a child that ends with 9, Windows gives 9, a POSIX host
  // a wait status (usually 2304).
  return std::system(command.c_str());
}

int runCrashChild(int argc, char** argv) {
  if (argc != 3) return 2;
  std::u16string cacheDir, root;
  Platform& platform = currentPlatform();
  if (!platform.toWide(argv[0], &cacheDir) || !platform.toWide(argv[1], &root)) return 2;
  hostKeysSet("common_trace_path", argv[0]);
  FsHostOptions options;
  DyingPlatform dying(unsigned(std::strtoul(argv[2], nullptr, 10)));
  ScopedPlatform scoped(dying);
  std::unique_ptr<FS_Cache> made;
  if (FS_Cache::make(providerSetup(cacheDir, &options), &made) != CACHE_SUCCESS) return 3;
  FS_Cache& cache = *made;
  if (cache.lock(5000) != CACHE_SUCCESS || cache.create(5000, FS_CACHE_OPEN_ALWAYS) != CACHE_SUCCESS)
    return 3;
  FsQuery query = makeQuery({root});
  FsResults results;
  int32_t code = cache.runQuery(results.object(), query.object(), 60000, 3600);
  // Even a finished query ends without closing the cache.
  std::_Exit(code == CACHE_SUCCESS ? 0 : 4);
}
