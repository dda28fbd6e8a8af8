#include "platform/core/GameObject.hpp"

#include "platform/core/Log.hpp"
#include "platform/core/World.hpp"

namespace sv {

GameObject::GameObject(World& world, std::string name) : world_(&world), name_(std::move(name)), tag_("Untagged") {
  transform_.gameObject_ = this;
  transform_.world_ = &world;
  transform_.type_ = &Transform::staticType();
  ::new (listSlot()) ComponentList();
  list().push_back(&transform_);
}

GameObject::~GameObject() { list().~ComponentList(); }

void GameObject::setTag(std::string_view tag) {
  Name old = tag_;
  tag_ = Name(tag.empty() ? std::string_view("Untagged") : tag);
  if (old != tag_ || tagSlot_ == ~0u) world_->tagChanged(*this, old);
}

void GameObject::setActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  if (!joined_) return;
  Transform* p = transform_.parent();
  world_->refreshActive(*this, !p || p->gameObject().activeInHierarchy_);
}

void GameObject::parentActiveChanged() {
  if (!joined_) return;
  Transform* p = transform_.parent();
  world_->refreshActive(*this, !p || p->gameObject().activeInHierarchy_);
}

Component* GameObject::addComponent(const TypeInfo& type) {
  if (type.isAbstract()) {
    Log::write(LogLevel::Error, "core", "cannot add " + type.name + " to " + World::pathOf(*this) + ": it is abstract");
    return nullptr;
  }
  if (&type == &Transform::staticType()) {
    Log::write(LogLevel::Error, "core", World::pathOf(*this) + " already has its transform");
    return nullptr;
  }
  Component* c = world_->newComponent(*this, type);
  list().push_back(c);
  if (type.isBehaviour) {
    auto& b = static_cast<Behaviour&>(*c);
    b.activeAndEnabled_ = b.enabled_ && activeInHierarchy_;
  }
  if (activeInHierarchy_) {
    markAwake(list().size() - 1);
    if (type.hooks & kHookVisibility) world_->hierarchyChanged();
    c->awake();
    if (activeInHierarchy_) world_->enableComponent(*c);
  }
  return c;
}

Component* GameObject::getComponent(const TypeInfo& type) const {
  for (Component* c : list())
    if (c->type().isA(type)) return c;
  return nullptr;
}

}  // namespace sv
