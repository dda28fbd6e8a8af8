#pragma once
// Weak references. Every scene object and component has a generation-checked id in one
// process-wide table; a Ref holds the id, not the pointer, so it reads as empty once its
// target has been destroyed (what the game means by "that still exists").
#include <cstdint>
#include <type_traits>

namespace sv {

struct ObjectId {
  std::uint32_t slot = 0;  // 0 is never used: a default id is empty
  std::uint32_t generation = 0;
  constexpr bool operator==(const ObjectId&) const = default;
};

class Object {
 public:
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  ObjectId objectId() const { return id_; }

 protected:
  Object();
  virtual ~Object();

 private:
  ObjectId id_;
};

namespace detail {
// A slot of the table is one word. A live slot holds its object, whose id says the
// generation a reference must carry to reach it; a free slot holds kFreeSlot, its next
// generation (high half) and the next free slot (shifted past the mark). Objects are
// aligned, so the mark never reads as an object.
using ObjectSlot = std::uintptr_t;
inline constexpr ObjectSlot kFreeSlot = 1;
static_assert(sizeof(ObjectSlot) == 8, "a free slot keeps a generation and a link in one word");
// Where the table's slots are now (it moves when it grows): reading a reference is then
// an inline look-up, as hot paths read references every frame.
struct ObjectTableView {
  const ObjectSlot* slots = nullptr;
  std::uint32_t size = 0;
};
extern ObjectTableView objectTable;
// Advances whenever an object is destroyed: a pointer found through a reference while it
// had one value still points at that live object while it has it, with no look-up.
extern std::uint64_t objectFrees;

inline Object* resolve(ObjectId id);
// For tests of a slot's last generation: the free slot `slot` hands out `generation` next.
// False when the slot is not free.
bool setNextGeneration(std::uint32_t slot, std::uint32_t generation);
}  // namespace detail

inline Object* detail::resolve(ObjectId id) {
  // Slot 0 is never handed out and always reads free, like any slot past the table.
  if (id.slot >= objectTable.size) return nullptr;
  const ObjectSlot s = objectTable.slots[id.slot];
  if (s & kFreeSlot) return nullptr;
  Object* o = reinterpret_cast<Object*>(s);
  return o->objectId().generation == id.generation ? o : nullptr;
}

template <class T>
class Ref {
 public:
  constexpr Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) {
    if (p) id_ = static_cast<const Object*>(p)->objectId();
  }
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& o) : Ref(static_cast<T*>(o.get())) {}

  // The target, or nullptr once it has been destroyed.
  T* get() const { return static_cast<T*>(detail::resolve(id_)); }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  void reset() { id_ = {}; }
  ObjectId id() const { return id_; }

  bool operator==(const Ref& o) const { return id_ == o.id_; }
  bool operator==(const T* p) const { return get() == p; }

 private:
  ObjectId id_;
};

}  // namespace sv
