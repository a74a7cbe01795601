// Strings in the host's std::string layout: made as the host's library makes them, read and
// freed as the host's destructor frees them, and damaged ones never freed wrongly.
#include "host/abi/host_std_string.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "host/abi/host_heap.h"

namespace {

TEST(HostStdString, TextsOfEveryLengthRoundTrip) {
  // Inline up to 15 characters; a block beyond; a big, aligned block from 4095 characters on
  // (its block of capacity + 1 bytes reaches 4096).
  for (size_t length : {0u, 1u, 15u, 16u, 31u, 32u, 4094u, 4095u, 4096u, 100000u}) {
    std::string text;
    for (size_t i = 0; i < length; ++i) text += char('a' + i % 26);
    HostStdString s;
    ASSERT_TRUE(hostStdStringAssign(&s, text.data(), text.size())) << length;
    EXPECT_EQ(s.size, length);
    EXPECT_GE(s.capacity, length);
    EXPECT_EQ(s.capacity % 16, 15u) << length;
    const char* stored = s.capacity > HostStdString::INLINE_CAPACITY ? s.text.pointer : s.text.buffer;
    EXPECT_EQ(stored[length], 0) << length;
    if (s.capacity + 1 >= HostAllocatorRules::BIG_BLOCK) {
      uintptr_t user = reinterpret_cast<uintptr_t>(s.text.pointer);
      uintptr_t raw = reinterpret_cast<const uintptr_t*>(s.text.pointer)[-1];
      EXPECT_EQ(user % HostAllocatorRules::BIG_ALIGNMENT, 0u) << length;
      EXPECT_GE(user - raw, sizeof(void*)) << length;
      EXPECT_LE(user - raw, HostAllocatorRules::BIG_EXTRA) << length;
    }
    EXPECT_EQ(hostStdStringTake(&s), text) << length;  // frees the block: a wrong free fails here
    EXPECT_EQ(s.size, 0u);
    EXPECT_EQ(s.capacity, HostStdString::INLINE_CAPACITY);
  }
}

TEST(HostStdString, DamagedStringsGiveNothingAndFreeNothing) {
  struct Case {
    const char* what;
    size_t size, capacity;
    bool nullPointer;
  } cases[] = {
      {"size past capacity", 40, 31, false},
      {"capacity below the inline one", 3, 7, false},
      {"a block without an address", 20, 31, true},
  };
  for (const Case& c : cases) {
    char block[64] = "some text that the string does not own";
    HostStdString s;
    hostStdStringInit(&s);
    s.text.pointer = c.nullPointer ? nullptr : block;
    s.size = c.size;
    s.capacity = c.capacity;
    EXPECT_EQ(hostStdStringTake(&s), "") << c.what;  // freeing the stack block would crash
    EXPECT_EQ(s.size, 0u) << c.what;
  }
}

// A big block whose word below no longer holds its runtime block's address is left alone.
TEST(HostStdString, ABigBlockWithADamagedBackPointerIsNotFreed) {
  std::string text(5000, 'q');
  HostStdString s;
  ASSERT_TRUE(hostStdStringAssign(&s, text.data(), text.size()));
  uintptr_t* below = reinterpret_cast<uintptr_t*>(s.text.pointer) - 1;
  uintptr_t raw = *below;
  *below = reinterpret_cast<uintptr_t>(s.text.pointer) + 64;  // above the user part
  char* user = s.text.pointer;
  size_t bytes = s.capacity + 1;
  EXPECT_EQ(hostStdStringTake(&s), text);  // the text is still read
  EXPECT_FALSE(hostAllocatorFree(user, bytes));
  *below = raw;
  EXPECT_TRUE(hostAllocatorFree(user, bytes));  // now it is the host's block again
}

}  // namespace
