#include "platform/core/Object.hpp"

#include <cassert>
#include <limits>
#include <stdexcept>
#include <vector>

#include "platform/core/Growth.hpp"

namespace sv {
namespace {

using Slot = detail::ObjectSlot;

constexpr Slot freeSlot(std::uint32_t nextGeneration, std::uint32_t nextFree) {
  return Slot{nextGeneration} << 32 | Slot{nextFree} << 1 | detail::kFreeSlot;
}
constexpr std::uint32_t generationOf(Slot s) { return static_cast<std::uint32_t>(s >> 32); }
constexpr std::uint32_t nextFreeOf(Slot s) { return static_cast<std::uint32_t>(s) >> 1; }

// A free slot's link has 31 bits.
constexpr std::uint32_t kMaxSlots = std::uint32_t{1} << 31;

struct Table {
  std::vector<Slot> slots{freeSlot(0, 0)};  // slot 0 stays free and off the free list
  std::uint32_t freeHead = 0;
};

Table& table() {
  static Table t;
  return t;
}

}  // namespace

Object::Object() {
  Table& t = table();
  std::uint32_t slot;
  std::uint32_t generation = 1;
  if (t.freeHead != 0) {
    slot = t.freeHead;
    generation = generationOf(t.slots[slot]);
    t.freeHead = nextFreeOf(t.slots[slot]);
  } else {
    if (t.slots.size() >= kMaxSlots) throw std::length_error("too many live objects");
    slot = static_cast<std::uint32_t>(t.slots.size());
    detail::reserveOneMore(t.slots);
    t.slots.emplace_back();
    detail::objectTable = {t.slots.data(), static_cast<std::uint32_t>(t.slots.size())};
  }
  id_ = {slot, generation};
  t.slots[slot] = reinterpret_cast<Slot>(this);
}

Object::~Object() {
  Table& t = table();
  Slot& s = t.slots[id_.slot];
  assert(s == reinterpret_cast<Slot>(this));
  ++detail::objectFrees;
  // A slot whose generations ran out is never handed out again: a reference kept from its
  // first tenant would otherwise reach whatever came to live there after the count wrapped.
  if (id_.generation == std::numeric_limits<std::uint32_t>::max()) {
    s = freeSlot(0, 0);
    return;
  }
  s = freeSlot(id_.generation + 1, t.freeHead);
  t.freeHead = id_.slot;
}

bool detail::setNextGeneration(std::uint32_t slot, std::uint32_t generation) {
  Table& t = table();
  if (slot == 0 || slot >= t.slots.size() || !(t.slots[slot] & kFreeSlot) || generation == 0) return false;
  // Only a slot on the free list: a retired one stays retired.
  for (std::uint32_t at = t.freeHead; at != 0; at = nextFreeOf(t.slots[at]))
    if (at == slot) {
      t.slots[slot] = freeSlot(generation, nextFreeOf(t.slots[slot]));
      return true;
    }
  return false;
}

detail::ObjectTableView detail::objectTable;
std::uint64_t detail::objectFrees = 0;

}  // namespace sv
