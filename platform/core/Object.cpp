#include "platform/core/Object.hpp"

#include <cassert>
#include <vector>

#include "platform/core/Growth.hpp"

namespace sv {
namespace {

using Slot = detail::ObjectSlot;

struct Table {
  std::vector<Slot> slots{Slot{}};  // slot 0 stays empty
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
  if (t.freeHead != 0) {
    slot = t.freeHead;
    t.freeHead = t.slots[slot].nextFree;
  } else {
    slot = static_cast<std::uint32_t>(t.slots.size());
    detail::reserveOneMore(t.slots);
    t.slots.emplace_back();
    detail::objectTable = {t.slots.data(), static_cast<std::uint32_t>(t.slots.size())};
  }
  t.slots[slot].object = this;
  id_ = {slot, t.slots[slot].generation};
}

Object::~Object() {
  Table& t = table();
  Slot& s = t.slots[id_.slot];
  assert(s.object == this);
  s.object = nullptr;
  ++s.generation;
  s.nextFree = t.freeHead;
  t.freeHead = id_.slot;
  ++detail::objectFrees;
}

detail::ObjectTableView detail::objectTable;
std::uint64_t detail::objectFrees = 0;

}  // namespace sv
