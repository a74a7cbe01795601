// The std::string of MSVC's library: building (as the host's configuration does) and destroying
// (as a plug-in built by MSVC does).
#include "msvc_string.h"

#include "ucrt_declarations.h"
#include "win32_declarations.h"

// A minimumCapacity above the in-place limit forces even a short text onto the heap. Blocks from
// allocate are released with free by the destructor, so they must come from a compatible
// allocator.
MsvcString::MsvcString(const char* text, size_t minimumCapacity, Allocate allocate) {
  const char* source = text != nullptr ? text : "";
  size_ = strlen(source);
  size_t wanted = size_ > minimumCapacity ? size_ : minimumCapacity;
  if (wanted <= IN_PLACE_CAPACITY) {
    capacity_ = IN_PLACE_CAPACITY;
    memcpy(storage_.buffer, source, size_ + 1);
    return;
  }
  // Rounds up to a capacity whose low bits are all set: with an in-place capacity of 15, a wanted
  // 20 becomes 31, so 32 bytes with the terminator.
  capacity_ = wanted | IN_PLACE_CAPACITY;
  size_t bytes = capacity_ + 1;
  bool big = bytes >= BIG_ALLOCATION_THRESHOLD;
  size_t blockBytes = big ? bytes + BIG_ALLOCATION_EXTRA : bytes;
  void* raw = allocate != nullptr ? allocate(blockBytes) : malloc(blockBytes);
  if (raw == nullptr) {
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_ERROR_HANDLE), "msvc host: out of memory for a string\n", 38, &written,
              nullptr);
    ExitProcess(90);
  }
  char* data = static_cast<char*>(raw);
  if (big) {
    // Adding the extra before rounding down leaves room ahead of data for the raw pointer stored
    // next, which the destructor needs to free the block.
    uintptr_t aligned = (uintptr_t(raw) + BIG_ALLOCATION_EXTRA) & ~uintptr_t(BIG_ALLOCATION_ALIGNMENT - 1);
    data = reinterpret_cast<char*>(aligned);
    reinterpret_cast<void**>(data)[-1] = raw;
  }
  memcpy(data, source, size_ + 1);
  storage_.pointer = data;
}

MsvcString::~MsvcString() {
  if (!onHeap()) return;
  char* data = storage_.pointer;
  // The layout is worked out again from capacity_ alone, so it must still hold the value the block
  // was allocated with.
  if (capacity_ + 1 >= BIG_ALLOCATION_THRESHOLD) {
    void* raw = reinterpret_cast<void**>(data)[-1];
    // MSVC's release library checks the distance to the raw pointer before it frees it.
    uintptr_t distance = uintptr_t(data) - uintptr_t(raw);
    if (distance < sizeof(void*) || distance > BIG_ALLOCATION_EXTRA) {
      DWORD written = 0;
      WriteFile(GetStdHandle(STD_ERROR_HANDLE), "msvc host: a damaged big string block\n", 38, &written,
                nullptr);
      ExitProcess(92);
    }
    free(raw);
  } else {
    free(data);
  }
  // Back to the empty in-place state, so nothing refers to the freed block any more.
  capacity_ = IN_PLACE_CAPACITY;
  size_ = 0;
  storage_.buffer[0] = 0;
}
