// The provider object as the host holds it: each slot of its table reaches the operation of the
// same name, slot 0 destroys the operations once (and frees the object with the free bit), and
// the exported FsProvider class behaves as the host's base class: its table's default shutdown and
// reset answer 0, its other slots fail with a message, and its constructors, assignment and
// destructor leave the base table in place.
#include "host/abi/provider_object.h"

#include <gtest/gtest.h>

#include <string>

#include "host/abi/fsprovider_calls.h"
#include "host/abi/fsprovider_table.h"
#include "host/abi/host_heap.h"
#include "host/standin/cclog/host_logger.h"

extern "C" {
extern const FsProviderTable fs_abi_FsProvider_table;
void* fs_abi_FsProvider_construct(FsProvider* self);
void* fs_abi_FsProvider_copy(FsProvider* self, const FsProvider* other);
void fs_abi_FsProvider_destruct(FsProvider* self);
void* fs_abi_FsProvider_assign(FsProvider* self, const FsProvider* other);
}

namespace {

// Records which operation was called with what.
struct Calls {
  std::string last;
  const void* argument = nullptr;
  int destroyed = 0;
};

class RecordingOperations : public ProviderOperations {
 public:
  explicit RecordingOperations(Calls* calls) : calls_(calls) {}
  ~RecordingOperations() override { ++calls_->destroyed; }
  int init(const FsConfig* config) override { return record("init", config, 11); }
  int auxOperation(int operation, void* data) override {
    return record("aux" + std::to_string(operation), data, 12);
  }
  int shutdown(const FsConfig* config) override { return record("shutdown", config, 13); }
  int reset(const FsConfig* config) override { return record("reset", config, 14); }
  int executeQueryEx(FsResultsBase* results, FsQueryBase* query, uint32_t maxAge, uint32_t budget) override {
    return record("query " + std::to_string(maxAge) + " " + std::to_string(budget),
                  results == reinterpret_cast<FsResultsBase*>(query) ? results : nullptr, 15);
  }

 private:
  int record(const std::string& what, const void* argument, int answer) {
    calls_->last = what;
    calls_->argument = argument;
    return answer;
  }
  Calls* calls_;
};

TEST(ProviderObject, EachSlotReachesItsOperation) {
  Calls calls;
  FsProvider* provider = presentProvider(new RecordingOperations(&calls));
  ASSERT_NE(provider, nullptr);
  const FsConfig* config = reinterpret_cast<const FsConfig*>(&calls);
  void* marker = &calls;
  EXPECT_EQ(providerInit(provider, config), 11);
  EXPECT_EQ(calls.last, "init");
  EXPECT_EQ(calls.argument, config);
  EXPECT_EQ(providerAuxOperation(provider, 7, marker), 12);
  EXPECT_EQ(calls.last, "aux7");
  EXPECT_EQ(calls.argument, marker);
  EXPECT_EQ(providerShutdown(provider, config), 13);
  EXPECT_EQ(calls.last, "shutdown");
  EXPECT_EQ(providerReset(provider, config), 14);
  EXPECT_EQ(calls.last, "reset");
  FsResultsBase* both = reinterpret_cast<FsResultsBase*>(marker);
  EXPECT_EQ(
      providerExecuteQueryEx(provider, both, reinterpret_cast<FsQueryBase*>(marker), 86400, 4294967295u), 15);
  EXPECT_EQ(calls.last, "query 86400 4294967295");
  EXPECT_EQ(calls.argument, marker);
  EXPECT_EQ(calls.destroyed, 0);
  providerDelete(provider);  // frees the object too: a leak or a double free fails the sanitizer
  EXPECT_EQ(calls.destroyed, 1);
}

// Slot 0 without the free bit destroys the operations and leaves the object's memory, in the
// host's heap, to the host, with the base class's table back in place.
TEST(ProviderObject, DestroyingInPlaceLeavesTheMemoryToTheHost) {
  Calls calls;
  FsProvider* provider = presentProvider(new RecordingOperations(&calls));
  ASSERT_NE(provider, nullptr);
  const FsProviderLayout* layout = reinterpret_cast<const FsProviderLayout*>(provider);
  EXPECT_EQ(layout->table->destroy(provider, 0), static_cast<void*>(provider));
  EXPECT_EQ(calls.destroyed, 1);
  EXPECT_EQ(layout->table, &fs_abi_FsProvider_table);
  hostHeapFree(provider);
}

// An object of a class the host derives from FsProvider: its constructor runs the exported one,
// then puts its own table in place; its destructor puts the base table back and runs the
// exported one.
TEST(ExportedFsProvider, BehavesAsTheHostsBaseClass) {
  alignas(16) FsProviderLayout a{nullptr}, b{nullptr};
  FsProvider* first = reinterpret_cast<FsProvider*>(&a);
  FsProvider* second = reinterpret_cast<FsProvider*>(&b);
  EXPECT_EQ(fs_abi_FsProvider_construct(first), static_cast<void*>(first));
  EXPECT_EQ(a.table, &fs_abi_FsProvider_table);
  EXPECT_EQ(fs_abi_FsProvider_copy(second, first), static_cast<void*>(second));
  EXPECT_EQ(b.table, &fs_abi_FsProvider_table);
  EXPECT_EQ(fs_abi_FsProvider_assign(second, first), static_cast<void*>(second));
  EXPECT_EQ(providerShutdown(first, nullptr), 0);
  EXPECT_EQ(providerReset(first, nullptr), 0);
  {
    HostLogCapture capture;
    EXPECT_EQ(providerInit(first, nullptr), 1);
    EXPECT_EQ(providerAuxOperation(first, 0, nullptr), 1);
    EXPECT_EQ(providerExecuteQueryEx(first, nullptr, nullptr, 0, 0), 1);
    std::string log = capture.text();
    for (const char* operation : {"init", "auxOperation", "executeQueryEx"})
      EXPECT_NE(log.find(std::string("FsProvider::") + operation + " - called on the base class"),
                std::string::npos)
          << log;
  }
  static const FsProviderTable derived = fs_abi_FsProvider_table;
  a.table = &derived;
  fs_abi_FsProvider_destruct(first);
  EXPECT_EQ(a.table, &fs_abi_FsProvider_table);
  EXPECT_EQ(fs_abi_FsProvider_table.destroy(second, 0), static_cast<void*>(second));
}

}  // namespace
