#pragma once
// A scene object: name, tag, active flag, a transform and components.
#include <cstddef>
#include <cstdint>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.hpp"
#include "platform/core/ComponentList.hpp"
#include "platform/core/Name.hpp"
#include "platform/core/ObjectName.hpp"
#include "platform/core/Transform.hpp"

namespace sv {

class World;

namespace detail {
// Every tag set in the process so far, by its number (0 is "Untagged"): an object keeps the
// number, two bytes, rather than the name. It moves when a new tag is added.
extern const Name* tagNames;
// The number of this tag, added when it is new; false when every number is taken.
bool tagNumber(Name tag, std::uint16_t& number);
}  // namespace detail

class GameObject final : public Object {
 public:
  const std::string& name() const { return name_.str(); }
  void setName(std::string_view name) { name_ = ObjectName(name); }

  // "Untagged" unless set.
  std::string_view tag() const { return tagName().str(); }
  Name tagName() const { return detail::tagNames[tag_]; }
  void setTag(std::string_view tag);
  bool compareTag(std::string_view tag) const { return tagName().str() == tag; }
  bool compareTag(Name tag) const { return tagName() == tag; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  // Shows or hides the object and its subtree. Objects that become active for the first
  // time are created (awake) then; behaviours get onEnable / onDisable; deactivation ends
  // the routines of every behaviour that goes inactive.
  void setActive(bool active);

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  World& world() const { return *transform_.world_; }
  bool isDestroying() const { return destroying_; }
  // True for objects marked to survive scene loads.
  bool persistent() const { return persistent_; }

  template <class T>
  T* addComponent() {
    return static_cast<T*>(addComponent(T::staticType()));
  }
  // Adds a component of a concrete registered type; nullptr (and a log line) for abstract
  // types. Awake and onEnable run at once when the object is active (outside a scene build).
  Component* addComponent(const TypeInfo& type);

  // Components in the order they were added; the transform is first.
  const ComponentList& components() const { return list(); }

  template <class T>
  T* getComponent() const {
    for (Component* c : list())
      if (auto* t = dynamic_cast<T*>(c)) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> getComponents() const {
    std::vector<T*> out;
    for (Component* c : list())
      if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
    return out;
  }
  Component* getComponent(const TypeInfo& type) const;

  // Depth first, this object first; inactive objects only when asked.
  template <class T>
  T* getComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* t = getComponent<T>()) return t;
    for (Transform* c : transform_.children())
      if (T* t = c->gameObject().getComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> getComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    collectInChildren<T>(out, includeInactive);
    return out;
  }
  // This object first, then its ancestors.
  template <class T>
  T* getComponentInParent() const {
    for (const Transform* t = &transform_; t; t = t->parent())
      if (T* c = t->gameObject().getComponent<T>()) return c;
    return nullptr;
  }

 private:
  friend class World;
  friend class Transform;
  GameObject(World& world, std::string_view name);
  ~GameObject() override;

  template <class T>
  void collectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return;
    for (Component* c : list())
      if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
    for (Transform* c : transform_.children()) c->gameObject().collectInChildren<T>(out, includeInactive);
  }
  void parentActiveChanged();
  // Component i wakes up: awake is called next; messages reach it from now on.
  void markAwake(std::size_t i) {
    Component* c = list()[i];
    c->awake_ = true;
    list().setKey(i, ComponentList::keyOf(c->type_->index));
  }

  // The component list lives beside the object rather than in it (see kObjectBlockBytes):
  // its place follows from the object's address.
  static void* listSlotOf(const void* objectMemory);
  void* listSlot() const { return listSlotOf(this); }
  ComponentList& list() const { return *std::launder(static_cast<ComponentList*>(listSlot())); }

  // Eight bytes before the transform, so that an object is three cache lines (see
  // kObjectStride). The world finds an object tagged other than "Untagged" in its list of
  // that tag.
  ObjectName name_;
  std::uint16_t tag_ = 0;
  bool activeInHierarchy_ = false;  // set once the object joins the world's hierarchy
  bool activeSelf_ : 1 = true;
  bool destroying_ : 1 = false;
  bool destroyingNow_ : 1 = false;  // inside destroyImmediate: counts as inactive
  bool persistent_ : 1 = false;
  bool joined_ : 1 = false;  // part of the world's live hierarchy (false while being built)
  Transform transform_;
};

namespace detail {
// Objects live in blocks of this many bytes, aligned to it: first the component lists of
// the block's objects, half a cache line each in the objects' order, then the objects. A
// message by name reads only an object's list (and the components that hear it), never the
// object, and the lists of objects made one after another sit one after another, which
// the processor fetches ahead of a walk over them.
inline constexpr std::size_t kObjectBlockBytes = std::size_t(128) * 1024;
inline constexpr std::size_t kObjectStride = (sizeof(GameObject) + 63) / 64 * 64;
static_assert(kObjectStride <= 192, "a scene object is three cache lines");
// The objects start on a cache line of their own, after the lists.
constexpr std::size_t listsBytes(std::size_t objects) { return (objects * sizeof(ComponentList) + 63) / 64 * 64; }
inline constexpr std::size_t kObjectsPerBlock = [] {
  std::size_t n = kObjectBlockBytes / (kObjectStride + sizeof(ComponentList));
  while (listsBytes(n) + n * kObjectStride > kObjectBlockBytes) --n;
  return n;
}();
inline constexpr std::size_t kObjectsOffset = listsBytes(kObjectsPerBlock);
static_assert(kObjectsPerBlock >= 64, "an object block holds too few objects");
static_assert(kObjectsOffset % 64 == 0 && kObjectStride % 64 == 0, "objects sit on cache lines");
}  // namespace detail

inline void* GameObject::listSlotOf(const void* objectMemory) {
  const auto at = reinterpret_cast<std::uintptr_t>(objectMemory);
  const std::uintptr_t block = at & ~std::uintptr_t(detail::kObjectBlockBytes - 1);
  const std::uintptr_t index = (at - block - detail::kObjectsOffset) / detail::kObjectStride;
  return reinterpret_cast<void*>(block + index * sizeof(ComponentList));
}

template <class T>
T* Component::getComponent() const {
  return gameObject_->getComponent<T>();
}

}  // namespace sv
