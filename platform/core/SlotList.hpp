#pragma once
// The lists of live members a service keeps of a few kinds (cameras, lights, graphics,
// screen elements), in the order they were added. Each member carries its slot: kNoSlot
// while it is out, so adding twice or removing what is not in does nothing.
#include <cstdint>
#include <vector>

namespace sv::detail {

inline constexpr std::uint32_t kNoSlot = ~0u;

template <class T>
void addInOrder(std::vector<T*>& list, T& item, std::uint32_t& slot) {
  if (slot != kNoSlot) return;
  slot = 0;
  list.push_back(&item);
}

template <class T>
void removeInOrder(std::vector<T*>& list, T& item, std::uint32_t& slot) {
  if (slot == kNoSlot) return;
  std::erase(list, &item);
  slot = kNoSlot;
}

}  // namespace sv::detail
