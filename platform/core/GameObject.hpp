#pragma once
// A scene object: name, tag, active flag, a transform and components.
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
  const ComponentList& components() const { return components_; }

  template <class T>
  T* getComponent() const {
    for (Component* c : components_)
      if (auto* t = dynamic_cast<T*>(c)) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> getComponents() const {
    std::vector<T*> out;
    for (Component* c : components_)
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
    for (Component* c : components_)
      if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
    for (Transform* c : transform_.children()) c->gameObject().collectInChildren<T>(out, includeInactive);
  }
  void parentActiveChanged();
  // Component i wakes up: awake is called next; messages reach it from now on.
  void markAwake(std::size_t i) {
    Component* c = components_[i];
    c->awake_ = true;
    components_.setKey(i, ComponentList::keyOf(c->type_->index));
  }

  // First, beside the object's header: a message by name reads it before anything else.
  ComponentList components_;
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

template <class T>
T* Component::getComponent() const {
  return gameObject_->getComponent<T>();
}

}  // namespace sv
