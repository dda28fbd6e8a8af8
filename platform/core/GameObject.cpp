/*
 * Numbers tags in a process-wide table and carries out an object's tag, activity and component
 * changes. Tag and activity changes are recorded on the object first, then passed to its world,
 * which is reached through the transform. Activity combines the object's own flag with its
 * parent's state; the world is asked to apply it only once the object has joined the hierarchy.
 */
#include "platform/core/GameObject.hpp"

#include "platform/core/Log.hpp"
#include "platform/core/World.hpp"

#include <limits>
#include <unordered_map>
#include <vector>

namespace sv {

namespace {
struct Tags {
  std::vector<Name> names{Name("Untagged")};
  std::unordered_map<Name, std::uint16_t> numbers{{Name("Untagged"), 0}};
};
Tags& tags() {
  // Never destroyed, like the names themselves: objects of static worlds still read theirs.
  static Tags* t = new Tags;
  return *t;
}
}  // namespace

// Set by the first object made (an object's tag is read only through an object).
const Name* detail::tagNames = nullptr;

bool detail::tagNumber(Name tag, std::uint16_t& number) {
  Tags& t = tags();
  if (auto it = t.numbers.find(tag); it != t.numbers.end()) {
    number = it->second;
    return true;
  }
  // Numbers run from 0 to 65535: with 65535 names stored the next tag takes 65535, with 65536 it
  // is refused.
  if (t.names.size() > std::numeric_limits<std::uint16_t>::max()) return false;
  number = static_cast<std::uint16_t>(t.names.size());
  t.names.push_back(tag);
  t.numbers.emplace(tag, number);
  // push_back may have moved the array that tagName() indexes.
  tagNames = t.names.data();
  return true;
}

GameObject::GameObject(World& world, std::string_view name) : name_(name) {
  if (!detail::tagNames) detail::tagNames = tags().names.data();
  transform_.gameObject_ = this;
  transform_.world_ = &world;
  transform_.type_ = &Transform::staticType();
  ::new (listSlot()) ComponentList();
  list().push_back(&transform_);
}

// The list was built by placement new outside the object, so no member destructor ends it.
GameObject::~GameObject() { list().~ComponentList(); }

void GameObject::setTag(std::string_view tag) {
  // Read before tag_ changes, since the world is told which tag the object left.
  const Name old = tagName();
  const Name now(tag.empty() ? std::string_view("Untagged") : tag);
  std::uint16_t number = 0;
  if (!detail::tagNumber(now, number)) {
    Log::write(LogLevel::Error, "core",
               "tag '" + std::string(now.str()) + "' not set on " + World::pathOf(*this) + ": too many tags in use");
    return;
  }
  tag_ = number;
  if (old != now) world().tagChanged(*this, old);
}

void GameObject::setActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  if (!joined_) return;
  Transform* p = transform_.parent();
  // A root counts as having an active parent.
  world().refreshActive(*this, !p || p->gameObject().activeInHierarchy_);
}

void GameObject::parentActiveChanged() {
  if (!joined_) return;
  Transform* p = transform_.parent();
  world().refreshActive(*this, !p || p->gameObject().activeInHierarchy_);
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
  Component* c = world().newComponent(*this, type);
  list().push_back(c);
  if (type.isBehaviour) {
    auto& b = static_cast<Behaviour&>(*c);
    b.activeAndEnabled_ = b.enabled_ && activeInHierarchy_;
  }
  if (activeInHierarchy_) {
    // The last index is this component's only until awake() runs, which may add others.
    markAwake(list().size() - 1);
    if (type.hooks & kHookVisibility) world().hierarchyChanged();
    c->awake();
    // Tested again because awake() may have deactivated the object.
    if (activeInHierarchy_) world().enableComponent(*c);
  }
  return c;
}

Component* GameObject::getComponent(const TypeInfo& type) const {
  for (Component* c : list())
    if (c->type().isA(type)) return c;
  return nullptr;
}

}  // namespace sv
