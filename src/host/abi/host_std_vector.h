// std::vector as the host's C++ library lays it out: the addresses of the first element, of the
// end of the elements and of the end of the block (three pointers, all null when empty). The
// block comes from the host's allocator (host_heap.h). The plug-in only reads such vectors (the
// host's checksum filter); the host side fills them with assign and frees them when destroyed.
#pragma once

#include <cstddef>
#include <cstring>
#include <type_traits>

#include "host/abi/host_heap.h"

template <class T>
class HostStdVector {
  static_assert(std::is_trivially_copyable<T>::value, "the host's vectors here hold plain values");

 public:
  HostStdVector() = default;
  ~HostStdVector() { release(); }
  HostStdVector(const HostStdVector&) = delete;
  HostStdVector& operator=(const HostStdVector&) = delete;

  const T* begin() const { return first_; }
  const T* end() const { return last_; }
  size_t size() const { return first_ == nullptr ? 0 : size_t(last_ - first_); }
  bool empty() const { return size() == 0; }
  const T& operator[](size_t index) const { return first_[index]; }

  // Host side: replaces the elements with count values; false (and the vector empty) when the
  // host's heap has no room.
  bool assign(const T* values, size_t count) {
    release();
    if (count == 0) return true;
    if (count > SIZE_MAX / sizeof(T)) return false;
    T* block = static_cast<T*>(hostAllocatorAllocate(count * sizeof(T)));
    if (block == nullptr) return false;
    std::memcpy(block, values, count * sizeof(T));
    first_ = block;
    last_ = end_ = block + count;
    return true;
  }
  // Host side: appends one value.
  bool push_back(const T& value) {
    size_t count = size();
    T* block = static_cast<T*>(hostAllocatorAllocate((count + 1) * sizeof(T)));
    if (block == nullptr) return false;
    if (count != 0) std::memcpy(block, first_, count * sizeof(T));
    block[count] = value;
    release();
    first_ = block;
    last_ = end_ = block + count + 1;
    return true;
  }

 private:
  void release() {
    if (first_ != nullptr) hostAllocatorFree(first_, size_t(end_ - first_) * sizeof(T));
    first_ = last_ = end_ = nullptr;
  }

  T* first_ = nullptr;
  T* last_ = nullptr;
  T* end_ = nullptr;
};
