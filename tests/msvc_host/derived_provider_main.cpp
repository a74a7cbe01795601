// derived_provider.exe (and derived_control.exe): a host program that derives classes from the
// FsProvider class imported from the provider DLL (PROVIDER_DLL, through an import library made
// from boundary_names.txt), constructs, copies, assigns and destroys them, calls the base class's
// shutdown and reset, deletes one through a base pointer, and checks the exported virtual table:
// the base constructor installs it, and its shutdown and reset slots answer 0. (That the
// destructor puts it back is not to be seen: the object is gone by then.) Each failing check is
// told, with its own exit status.
#include "boundary_names.h"
#include "crash_report.h"
#include "fs_provider.h"
#include "host_monitor.h"
#include "win32_declarations.h"

namespace {

enum DerivedExit : unsigned {
  EXIT_PASSED = 0,
  EXIT_VIRTUAL_CALLS = 10,
  EXIT_BASE_CALLS = 11,
  EXIT_COPY = 12,
  EXIT_ASSIGN = 13,
  EXIT_DESTROY = 14,
  EXIT_DELETE = 15,
  EXIT_TABLE = 16,
  EXIT_CRASH = 17,
};

unsigned firstFailure = EXIT_PASSED;

void check(bool ok, unsigned status, const char* what) {
  if (ok) return;
  monitorFail("%s", what);
  if (firstFailure == EXIT_PASSED) firstFailure = status;
}

class CheckedProvider : public FsProvider {
 public:
  CheckedProvider(int tag, int* destroyed) : tag_(tag), destroyed_(destroyed) {}
  CheckedProvider(const CheckedProvider&) = default;
  CheckedProvider& operator=(const CheckedProvider&) = default;
  ~CheckedProvider() override { ++*destroyed_; }

  int init(const FsConfig*) override { return 100 + tag_; }
  int auxOperation(int, void*) override { return 200 + tag_; }
  int executeQueryEx(FsResultsBase*, FsQueryBase*, uint32_t, uint32_t) override { return 300 + tag_; }

  int tag() const { return tag_; }

 private:
  int tag_;
  int* destroyed_;
};

class OtherProvider : public FsProvider {
 public:
  int init(const FsConfig*) override { return 7; }
  int auxOperation(int, void*) override { return 8; }
  int executeQueryEx(FsResultsBase*, FsQueryBase*, uint32_t, uint32_t) override { return 9; }
};

void checkCalls(FsProvider* base, CheckedProvider* derived) {
  check(base->init(nullptr) == 101 && base->auxOperation(0, nullptr) == 201 &&
            base->executeQueryEx(nullptr, nullptr, 0, 0) == 301,
        EXIT_VIRTUAL_CALLS, "the derived class's own slots were not reached through an FsProvider pointer");
  check(base->shutdown(nullptr) == 0 && base->reset(nullptr) == 0, EXIT_BASE_CALLS,
        "shutdown and reset inherited from FsProvider did not answer 0");
  check(derived->FsProvider::shutdown(nullptr) == 0 && derived->FsProvider::reset(nullptr) == 0,
        EXIT_BASE_CALLS, "FsProvider::shutdown and FsProvider::reset did not answer 0");
}

void checkLifecycle() {
  int destroyed = 0;
  {
    CheckedProvider first(1, &destroyed);
    checkCalls(&first, &first);
    CheckedProvider copy(first);
    check(copy.tag() == 1 && static_cast<FsProvider&>(copy).init(nullptr) == 101, EXIT_COPY,
          "a copy of a derived provider is not a working copy");
    CheckedProvider assigned(2, &destroyed);
    check(&(assigned = first) == &assigned && assigned.tag() == 1, EXIT_ASSIGN,
          "assignment of a derived provider did not answer the object assigned to, or did not copy");
    OtherProvider other;
    static_cast<FsProvider&>(assigned) = other;
    check(static_cast<FsProvider&>(assigned).init(nullptr) == 101, EXIT_ASSIGN,
          "FsProvider's assignment operator changed the virtual table of the object assigned to");
  }
  check(destroyed == 3, EXIT_DESTROY, "not every derived provider's destructor ran at the end of its scope");
  FsProvider* base = new CheckedProvider(5, &destroyed);
  delete base;
  check(destroyed == 4, EXIT_DELETE,
        "delete through an FsProvider pointer did not run the derived destructor");
}

// The exported table, seen through the exported names as any host finds them. An object made by
// the exported constructor alone (FsProvider is abstract, so only through its exported names) is
// destroyed by the exported destructor, never through slot 0: the deleting destructor of an
// abstract class is for objects of a derived class only.
void checkExportedTable() {
  HMODULE module = GetModuleHandleW(PROVIDER_DLL);
  auto table = reinterpret_cast<void* const*>(GetProcAddress(module, BOUNDARY_NAME_FsProvider_table));
  auto construct =
      reinterpret_cast<void* (*)(void*)>(GetProcAddress(module, BOUNDARY_NAME_FsProvider_construct));
  auto destroy = reinterpret_cast<void (*)(void*)>(GetProcAddress(module, BOUNDARY_NAME_FsProvider_destroy));
  check(table != nullptr && construct != nullptr && destroy != nullptr, EXIT_TABLE,
        "the provider DLL does not export FsProvider's virtual table, default constructor and destructor");
  if (table == nullptr || construct == nullptr || destroy == nullptr) return;
  alignas(16) unsigned char room[64] = {};
  construct(room);
  check(*reinterpret_cast<void**>(room) == table, EXIT_TABLE,
        "FsProvider's constructor does not install the exported virtual table");
  using Operation = int (*)(void* self, const FsConfig* config);
  check(reinterpret_cast<Operation>(table[3])(room, nullptr) == 0 &&
            reinterpret_cast<Operation>(table[4])(room, nullptr) == 0,
        EXIT_TABLE, "slots 3 (shutdown) and 4 (reset) of the exported table do not answer 0");
  destroy(room);
}

}  // namespace

extern "C" void derivedMain() {
  installCrashReport(EXIT_CRASH);
  checkLifecycle();
  checkExportedTable();
  if (firstFailure == EXIT_PASSED) {
    monitorSay("derived provider: PASSED: classes derived from %S's FsProvider work", PROVIDER_DLL);
  } else {
    monitorSay("derived provider: FAILED with exit status %u (%u failures) with %S", firstFailure,
               monitorFailures(), PROVIDER_DLL);
  }
  ExitProcess(firstFailure);
}
