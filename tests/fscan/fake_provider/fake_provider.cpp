// A provider library built only for the tests of fscan: it exports createProvider as the real
// one does, and answers as its configuration (section "fake") tells it, so that fscan's handling
// of every answer can be shown without a cache:
//   create = null   createProvider answers null
//   answer = N      executeQueryEx answers N (default 0)
// Each query reports one file, "one file.txt" (5 bytes, mode 0x21B6), in every include path,
// and logs the operator messages of a scan of that path.
#include <string>

#include "host/cclog.h"
#include "host/fsconfig.h"
#include "host/fsprovider.h"
#include "host/fsquery.h"
#include "host/fsresults.h"

#ifndef FAKE_PROVIDER_EXPORT
#define FAKE_PROVIDER_EXPORT
#endif

namespace {

class FakeProvider : public FsProvider {
 public:
  explicit FakeProvider(int answer) : answer_(answer) {}

  int init(const FsConfig*) override { return 0; }
  int auxOperation(int, void*) override { return 0; }

  int executeQueryEx(FsResultsBase* results, FsQueryBase* query, uint32_t, uint32_t) override {
    CcLogWrapper* log = getCcLogFs();
    FsPathSpecList includes = query->getIncludePaths();
    for (size_t i = 0; i < includes.count; ++i) {
      std::u16string directory = includes.items[i].path;
      if (directory.empty() || directory.back() != u'\\') directory += u'\\';
      log->traceMIN(__LINE__, __FILE__, "executeQueryEx", "IMPORTANT: File system access on '%S'",
                    directory.c_str());
      results->addFile(directory.c_str(), u"one file.txt", 5, 0x21B6, u"0", 0, 0);
    }
    log->traceMIN(__LINE__, __FILE__, "executeQueryEx",
                  "IMPORTANT: BUILDING CACHE SUMMARY - %d files and %d directories scanned. Scan duration 0 "
                  "seconds.",
                  static_cast<int>(includes.count), static_cast<int>(includes.count));
    return answer_;
  }

 private:
  int answer_;
};

}  // namespace

extern "C" FAKE_PROVIDER_EXPORT FsProvider* createProvider(FsConfig* config) {
  if (config == nullptr || config->getValue("fake", "create", "") == "null") return nullptr;
  return new FakeProvider(static_cast<int>(config->getIntValue("fake", "answer", 0)));
}
