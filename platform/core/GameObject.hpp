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
#include "platform/core/Transform.hpp"

namespace sv {

class World;

class GameObject final : public Object {
 public:
  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }

  // "Untagged" unless set.
  std::string_view tag() const { return tag_.str(); }
  Name tagName() const { return tag_; }
  void setTag(std::string_view tag);
  bool compareTag(std::string_view tag) const { return tag_.str() == tag; }
  bool compareTag(Name tag) const { return tag_ == tag; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  // Shows or hides the object and its subtree. Objects that become active for the first
  // time are created (awake) then; behaviours get onEnable / onDisable; deactivation ends
  // the routines of every behaviour that goes inactive.
  void setActive(bool active);

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  World& world() const { return *world_; }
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
  GameObject(World& world, std::string name);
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

  World* world_;
  std::string name_;
  Name tag_;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;  // set once the object joins the world's hierarchy
  bool destroying_ = false;
  bool destroyingNow_ = false;  // inside destroyImmediate: counts as inactive
  bool persistent_ = false;
  bool joined_ = false;  // part of the world's live hierarchy (false while being built)
  std::uint32_t tagSlot_ = ~0u;
  Transform transform_;
};

namespace detail {
// Objects live in blocks of this many bytes, aligned to it: first the component lists of
// the block's objects, one cache line each in the objects' order, then the objects. A
// message by name reads only an object's list (and the components that hear it), never the
// object, and the lists of objects made one after another sit one after another, which
// the processor fetches ahead of a walk over them.
inline constexpr std::size_t kObjectBlockBytes = std::size_t(128) * 1024;
inline constexpr std::size_t kObjectStride = (sizeof(GameObject) + 63) / 64 * 64;
inline constexpr std::size_t kObjectsPerBlock = kObjectBlockBytes / (kObjectStride + sizeof(ComponentList));
inline constexpr std::size_t kObjectsOffset = kObjectsPerBlock * sizeof(ComponentList);
static_assert(kObjectsPerBlock >= 64, "an object block holds too few objects");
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
