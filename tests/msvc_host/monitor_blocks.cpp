// host_monitor.dll: the zytm blocks and the count of live Strings.
//
// Every block zytm_malloc gives is recorded by address in an open-addressing table. A freed block
// is not given back to the heap until the process ends: its bytes are overwritten (so that a use
// after the free reads garbage) and its address stays recorded as freed, so a second free is
// always told apart from the free of a new block that happens to get the same address.
#include "host_monitor.h"
#include "ucrt_declarations.h"
#include "win32_declarations.h"

namespace {

// After each block's bytes: a pattern that zytm_free expects intact.
constexpr uint64_t TAIL_GUARD = 0x5A17B10C0DDBA11Eull;
constexpr uint8_t FREED_BYTE = 0xDD;

enum BlockState : uint8_t { EMPTY = 0, LIVE = 1, FREED = 2 };

struct Block {
  uintptr_t address;
  size_t size;
  BlockState state;
};

SRWLOCK blockLock = {};
HANDLE blockHeap = nullptr;
Block* table = nullptr;
size_t tableSize = 0;  // a power of two
size_t tableUsed = 0;  // entries not EMPTY
size_t liveBlocks = 0;
int64_t liveStrings = 0;

size_t slotOf(uintptr_t address, size_t size) {
  uint64_t hash = uint64_t(address >> 4) * 0x9E3779B97F4A7C15ull;
  return size_t(hash >> 20) & (size - 1);
}

// The entry of address, or the empty entry where it would go.
Block* find(uintptr_t address) {
  size_t i = slotOf(address, tableSize);
  while (table[i].state != EMPTY && table[i].address != address) i = (i + 1) & (tableSize - 1);
  return &table[i];
}

void grow() {
  size_t oldSize = tableSize;
  Block* old = table;
  tableSize = oldSize == 0 ? 4096 : oldSize * 2;
  table = static_cast<Block*>(HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, tableSize * sizeof(Block)));
  if (table == nullptr) {
    monitorFail("the host monitor ran out of memory for its table of zytm blocks");
    ExitProcess(90);
  }
  for (size_t i = 0; i < oldSize; ++i) {
    if (old[i].state != EMPTY) *find(old[i].address) = old[i];
  }
  if (old != nullptr) HeapFree(GetProcessHeap(), 0, old);
}

bool tailIntact(const Block& block) {
  uint64_t tail = 0;
  memcpy(&tail, reinterpret_cast<const void*>(block.address + block.size), sizeof tail);
  return tail == TAIL_GUARD;
}

// Tells a block left over, with its text when it holds a wide text that ends inside it.
void reportLeftOver(const Block& block, const char* after) {
  const wchar_t* text = reinterpret_cast<const wchar_t*>(block.address);
  size_t units = block.size / sizeof(wchar_t);
  size_t length = 0;
  while (length < units && text[length] != 0) ++length;
  if (length < units && length > 0) {
    monitorFail("a zytm block of %zu bytes at %p was never freed (checked %s); it holds \"%.*S\"", block.size,
                text, after, int(length < 120 ? length : 120), text);
  } else {
    monitorFail("a zytm block of %zu bytes at %p was never freed (checked %s)", block.size, text, after);
  }
}

}  // namespace

void* monitorBlockAllocate(size_t size) {
  AcquireSRWLockExclusive(&blockLock);
  if (blockHeap == nullptr) blockHeap = HeapCreate(0, 0, 0);
  void* memory = blockHeap != nullptr ? HeapAlloc(blockHeap, 0, size + sizeof TAIL_GUARD) : nullptr;
  if (memory != nullptr) {
    memcpy(static_cast<char*>(memory) + size, &TAIL_GUARD, sizeof TAIL_GUARD);
    if ((tableUsed + 1) * 2 > tableSize) grow();
    Block* entry = find(uintptr_t(memory));
    if (entry->state == EMPTY) ++tableUsed;
    *entry = Block{uintptr_t(memory), size, LIVE};
    ++liveBlocks;
  }
  ReleaseSRWLockExclusive(&blockLock);
  return memory;
}

void monitorBlockRelease(void* memory) {
  if (memory == nullptr) return;
  AcquireSRWLockExclusive(&blockLock);
  Block* entry = tableSize == 0 ? nullptr : find(uintptr_t(memory));
  if (entry == nullptr || entry->state == EMPTY) {
    monitorFail("zytm_free got %p, which zytm_malloc never gave (during %s)", memory, monitorCurrentCall());
  } else if (entry->state == FREED) {
    monitorFail("zytm_free got the block at %p (%zu bytes) a second time (during %s)", memory, entry->size,
                monitorCurrentCall());
  } else {
    if (!tailIntact(*entry)) {
      monitorFail(
          "the zytm block at %p was written past its end (%zu bytes asked for; found at zytm_free during %s)",
          memory, entry->size, monitorCurrentCall());
    }
    memset(memory, FREED_BYTE, entry->size);
    entry->state = FREED;
    --liveBlocks;
  }
  ReleaseSRWLockExclusive(&blockLock);
}

size_t monitorBlocksLeft() {
  AcquireSRWLockExclusive(&blockLock);
  size_t count = liveBlocks;
  ReleaseSRWLockExclusive(&blockLock);
  return count;
}

void monitorStringBuilt() {
  __atomic_add_fetch(&liveStrings, 1, __ATOMIC_ACQ_REL);
}

void monitorStringDestroyed() {
  __atomic_sub_fetch(&liveStrings, 1, __ATOMIC_ACQ_REL);
}

int64_t monitorStringsAlive() {
  return __atomic_load_n(&liveStrings, __ATOMIC_ACQUIRE);
}

bool monitorCheckNothingLeft(const char* after) {
  constexpr size_t MAX_TOLD = 10;
  AcquireSRWLockExclusive(&blockLock);
  size_t told = 0;
  for (size_t i = 0; i < tableSize; ++i) {
    if (table[i].state != LIVE) continue;
    if (told++ < MAX_TOLD) reportLeftOver(table[i], after);
  }
  if (liveBlocks > MAX_TOLD) monitorSay("... %zu zytm blocks were left in all", liveBlocks);
  bool clean = liveBlocks == 0;
  ReleaseSRWLockExclusive(&blockLock);
  int64_t strings = monitorStringsAlive();
  if (strings != 0) {
    monitorFail("%lld String objects were built and never destroyed (checked %s)", (long long)strings, after);
    clean = false;
  }
  return clean;
}
