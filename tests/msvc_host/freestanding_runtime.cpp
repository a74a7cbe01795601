// The language support the MSVC compiler's runtime library would give each image of the test
// host: the allocation functions (over the UCRT's malloc and free, as MSVC's own operator new and
// delete are), the handler of a call of a pure virtual function, and the stack probe.
#include "freestanding.h"
#include "ucrt_declarations.h"
#include "win32_declarations.h"

namespace {

void writeAndExit(const char* text, unsigned status) {
  DWORD written = 0;
  WriteFile(GetStdHandle(STD_ERROR_HANDLE), text, DWORD(strlen(text)), &written, nullptr);
  ExitProcess(status);
}

}  // namespace

// The host's own allocations never fail quietly: a test host out of memory stops, saying so.
void* operator new(size_t size) {
  void* block = malloc(size != 0 ? size : 1);
  if (block == nullptr) writeAndExit("msvc host: out of memory\n", 90);
  return block;
}

void* operator new[](size_t size) {
  return operator new(size);
}

void operator delete(void* block) noexcept {
  free(block);
}

void operator delete(void* block, size_t) noexcept {
  free(block);
}

void operator delete[](void* block) noexcept {
  free(block);
}

void operator delete[](void* block, size_t) noexcept {
  free(block);
}

extern "C" int _purecall() {
  writeAndExit("msvc host: a pure virtual function was called\n", 91);
  return 0;
}

// The stack probe the compiler calls before a function takes a frame of more than a page: RAX
// holds the frame's size; each page below the stack pointer is touched in turn, so that the
// guard page grows the stack one page at a time. Keeps every register but the flags, leaves the
// stack pointer as it was.
extern "C" __attribute__((naked)) void __chkstk() {
  asm volatile(
      "pushq %rcx\n"
      "pushq %rax\n"
      "leaq 24(%rsp), %rcx\n"  // the caller's stack pointer: above the return address and two pushes
      "cmpq $0x1000, %rax\n"
      "jb 2f\n"
      "1:\n"
      "subq $0x1000, %rcx\n"
      "testq %rcx, (%rcx)\n"
      "subq $0x1000, %rax\n"
      "cmpq $0x1000, %rax\n"
      "ja 1b\n"
      "2:\n"
      "subq %rax, %rcx\n"
      "testq %rcx, (%rcx)\n"
      "popq %rax\n"
      "popq %rcx\n"
      "retq\n");
}
