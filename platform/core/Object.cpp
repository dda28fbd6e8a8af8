#include "platform/core/Object.hpp"

#include <cassert>
#include <vector>

namespace sv {
namespace {

struct Slot {
  Object* object = nullptr;
  std::uint32_t generation = 1;
  std::uint32_t nextFree = 0;
};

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
    t.slots.emplace_back();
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
}

Object* detail::resolve(ObjectId id) {
  const Table& t = table();
  if (id.slot == 0 || id.slot >= t.slots.size()) return nullptr;
  const Slot& s = t.slots[id.slot];
  return s.generation == id.generation ? s.object : nullptr;
}

}  // namespace sv
