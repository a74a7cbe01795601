// The watch over the plug-in's free of the host's std::string values.
#include "ucrt_free_watch.h"

#include "host_monitor.h"
#include "ucrt_declarations.h"

namespace {

typedef void(__cdecl* FreeFunction)(void* block);
typedef FARPROC(__stdcall* GetProcAddressFunction)(HMODULE module, const char* name);

constexpr int MAX_BLOCKS = 256;
constexpr size_t LABEL_SIZE = 48;

struct WatchedBlock {
  uintptr_t base;  // what malloc gave, and what free must get
  size_t bytes;
  uint32_t ucrtFrees;
  uint32_t otherFrees;
  char label[LABEL_SIZE];
};

SRWLOCK watchLock = {};
WatchedBlock blocks[MAX_BLOCKS] = {};
int blockCount = 0;
char currentLabel[LABEL_SIZE] = "a value";

FreeFunction realUcrtFree = nullptr;
FreeFunction realOtherFree = nullptr;  // the first non-UCRT runtime's free the plug-in imports
char otherRuntime[64] = "";
GetProcAddressFunction realGetProcAddress = nullptr;

// --- The module's import table, as the PE format lays it out ---------------------------------

struct ImportDescriptor {
  uint32_t originalFirstThunk;  // names (RVA of an array of 64-bit thunks)
  uint32_t timeDateStamp;
  uint32_t forwarderChain;
  uint32_t name;        // RVA of the DLL's name
  uint32_t firstThunk;  // the addresses the loader filled in
};

constexpr uint64_t IMPORT_BY_ORDINAL = 0x8000000000000000ull;

bool startsWithNoCase(const char* text, const char* prefix) {
  for (; *prefix != 0; ++text, ++prefix) {
    char a = *text >= 'A' && *text <= 'Z' ? char(*text + 32) : *text;
    if (a != *prefix) return false;
  }
  return true;
}

bool isUcrt(const char* dll) {
  return startsWithNoCase(dll, "ucrtbase.dll") || startsWithNoCase(dll, "api-ms-win-crt-");
}

bool isOtherRuntime(const char* dll) {
  return startsWithNoCase(dll, "msvcr") || startsWithNoCase(dll, "msvcp");
}

bool isLoader(const char* dll) {
  return startsWithNoCase(dll, "kernel32.dll") || startsWithNoCase(dll, "kernelbase.dll") ||
         startsWithNoCase(dll, "api-ms-win-core-libraryloader-");
}

void patch(uint64_t* slot, void* replacement) {
  DWORD old = 0;
  VirtualProtect(slot, sizeof *slot, PAGE_READWRITE, &old);
  *slot = uint64_t(uintptr_t(replacement));
  VirtualProtect(slot, sizeof *slot, old, &old);
}

// --- The watching functions ----------------------------------------------------------------

WatchedBlock* blockAt(uintptr_t address, bool* inside) {
  *inside = false;
  for (int i = 0; i < blockCount; ++i) {
    if (blocks[i].base == address) return &blocks[i];
    if (address > blocks[i].base && address < blocks[i].base + blocks[i].bytes) {
      *inside = true;
      return &blocks[i];
    }
  }
  return nullptr;
}

// True when block was one of the host's (then it is not passed on to any runtime's free).
bool takeWatched(void* block, bool ucrt) {
  if (block == nullptr) return false;
  AcquireSRWLockExclusive(&watchLock);
  bool inside = false;
  WatchedBlock* watched = blockAt(uintptr_t(block), &inside);
  if (watched != nullptr) {
    monitorHostCall("free of a std::string value's block");
    if (inside) {
      monitorFail(
          "free got %p, inside the block of the value of \"%s\" at %p: a block of 4096 bytes or more must "
          "be freed through the raw pointer stored just below its text (during %s)",
          block, watched->label, reinterpret_cast<void*>(watched->base), monitorCurrentCall());
    } else if (!ucrt) {
      ++watched->otherFrees;
      monitorFail(
          "the value of \"%s\" was freed with %s's free; MSVC's library frees it with the UCRT's (during %s)",
          watched->label, otherRuntime, monitorCurrentCall());
    } else if (++watched->ucrtFrees > 1) {
      monitorFail("the value of \"%s\" was freed a second time (during %s)", watched->label,
                  monitorCurrentCall());
    } else {
      memset(block, 0xDD, watched->bytes);
    }
  }
  ReleaseSRWLockExclusive(&watchLock);
  return watched != nullptr;
}

void __cdecl watchingUcrtFree(void* block) {
  if (!takeWatched(block, true)) realUcrtFree(block);
}

void __cdecl watchingOtherFree(void* block) {
  if (!takeWatched(block, false)) realOtherFree(block);
}

FARPROC __stdcall watchingGetProcAddress(HMODULE module, const char* name) {
  FARPROC found = realGetProcAddress(module, name);
  if (found != nullptr && reinterpret_cast<void*>(found) == reinterpret_cast<void*>(&free))
    return reinterpret_cast<FARPROC>(&watchingUcrtFree);
  if (found != nullptr && realOtherFree != nullptr &&
      reinterpret_cast<void*>(found) == reinterpret_cast<void*>(realOtherFree))
    return reinterpret_cast<FARPROC>(&watchingOtherFree);
  return found;
}

// Replaces the import at slot (of function name from dll) when it is one the watch takes.
bool watchImport(const char* dll, const char* name, uint64_t* slot) {
  if (strcmp(name, "free") == 0 && isUcrt(dll)) {
    realUcrtFree = reinterpret_cast<FreeFunction>(uintptr_t(*slot));
    patch(slot, reinterpret_cast<void*>(&watchingUcrtFree));
    return true;
  }
  if (strcmp(name, "free") == 0 && isOtherRuntime(dll)) {
    if (realOtherFree != nullptr) return false;
    realOtherFree = reinterpret_cast<FreeFunction>(uintptr_t(*slot));
    size_t length = strlen(dll) < sizeof otherRuntime - 1 ? strlen(dll) : sizeof otherRuntime - 1;
    memcpy(otherRuntime, dll, length);
    patch(slot, reinterpret_cast<void*>(&watchingOtherFree));
    return true;
  }
  if (strcmp(name, "GetProcAddress") == 0 && isLoader(dll)) {
    realGetProcAddress = reinterpret_cast<GetProcAddressFunction>(uintptr_t(*slot));
    patch(slot, reinterpret_cast<void*>(&watchingGetProcAddress));
    return true;
  }
  return false;
}

const ImportDescriptor* importDescriptors(const uint8_t* image) {
  int32_t headers = 0;
  memcpy(&headers, image + 0x3C, sizeof headers);  // e_lfanew
  const uint8_t* optional = image + headers + 4 + 20;
  uint32_t importRva = 0;
  memcpy(&importRva, optional + 112 + 8, sizeof importRva);  // PE32+ data directory 1
  return importRva == 0 ? nullptr : reinterpret_cast<const ImportDescriptor*>(image + importRva);
}

}  // namespace

bool freeWatchInstall(HMODULE module) {
  uint8_t* image = static_cast<uint8_t*>(module);
  realUcrtFree = &free;  // also what a GetProcAddress of the UCRT's free finds
  int watched = 0;
  for (const ImportDescriptor* d = importDescriptors(image); d != nullptr && d->name != 0; ++d) {
    const char* dll = reinterpret_cast<const char*>(image + d->name);
    const uint64_t* names = reinterpret_cast<const uint64_t*>(
        image + (d->originalFirstThunk != 0 ? d->originalFirstThunk : d->firstThunk));
    uint64_t* slots = reinterpret_cast<uint64_t*>(image + d->firstThunk);
    for (size_t i = 0; names[i] != 0; ++i) {
      if ((names[i] & IMPORT_BY_ORDINAL) != 0) continue;
      const char* name = reinterpret_cast<const char*>(image + uint32_t(names[i]) + 2);  // after the hint
      if (watchImport(dll, name, &slots[i])) ++watched;
    }
  }
  if (watched == 0) {
    monitorFail(
        "the plug-in imports no free of a C runtime and no GetProcAddress: the host cannot see how it "
        "frees the std::string values of FsConfig::getValue");
  }
  return watched > 0;
}

void freeWatchLabel(const char* label) {
  AcquireSRWLockExclusive(&watchLock);
  size_t length = 0;
  while (label != nullptr && label[length] != 0 && length < LABEL_SIZE - 1) ++length;
  memcpy(currentLabel, label != nullptr ? label : "", length);
  currentLabel[length] = 0;
  ReleaseSRWLockExclusive(&watchLock);
}

void* freeWatchAllocate(size_t bytes) {
  void* block = malloc(bytes);
  if (block == nullptr) return nullptr;
  AcquireSRWLockExclusive(&watchLock);
  if (blockCount == MAX_BLOCKS) {
    monitorFail("the plug-in asked for more than %d long configuration values", MAX_BLOCKS);
  } else {
    WatchedBlock& watched = blocks[blockCount++];
    watched = WatchedBlock{uintptr_t(block), bytes, 0, 0, {}};
    memcpy(watched.label, currentLabel, LABEL_SIZE);
  }
  ReleaseSRWLockExclusive(&watchLock);
  return block;
}

bool freeWatchCheck(const char* after) {
  AcquireSRWLockExclusive(&watchLock);
  bool clean = true;
  for (int i = 0; i < blockCount; ++i) {
    WatchedBlock& watched = blocks[i];
    if (watched.ucrtFrees == 0 && watched.otherFrees == 0) {
      monitorFail("the value of \"%s\" (a block of %zu bytes) was never freed (checked %s)", watched.label,
                  watched.bytes, after);
    }
    if (watched.ucrtFrees != 1 || watched.otherFrees != 0) clean = false;
    free(reinterpret_cast<void*>(watched.base));
  }
  blockCount = 0;
  ReleaseSRWLockExclusive(&watchLock);
  return clean;
}
