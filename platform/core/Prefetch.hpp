#pragma once
// Hints that a loop will soon read some memory, so that the loads of many scattered objects
// overlap instead of waiting out one miss after another. Nothing is read: a hint at an object
// that is gone by the time it is used properly costs nothing but the hint. Addresses are worked
// out as numbers, since a hinted line may lie past a small object's end.
#include <cstddef>
#include <cstdint>

namespace sv {

constexpr std::size_t kCacheLine = 64;

// The cache lines that cover `bytes` from p (the first line at least); by default an
// object's first two.
inline void prefetchLines(const void* p, std::size_t bytes = 2 * kCacheLine) {
  const auto at = reinterpret_cast<std::uintptr_t>(p);
  __builtin_prefetch(p);
  for (std::size_t off = kCacheLine; off < bytes; off += kCacheLine)
    __builtin_prefetch(reinterpret_cast<const void*>(at + off));
}

}  // namespace sv
