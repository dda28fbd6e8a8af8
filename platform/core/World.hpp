#pragma once
// The world: every scene object, the frame loop, time, the scheduler, random numbers, the
// engine services and the scenes. One world runs one game; tests make as many as they like.
//
// A frame (step), in this order:
//   1. time advances (real frame time clamped, times the time scale); services' beginFrame
//      (audio sources advance here, on unscaled time, so a clip started during a frame is
//      heard from its first sample and one that ran out reads stopped before the updates)
//   2. first-frame calls (start) of every behaviour enabled since the last frame, in the
//      order they were enabled; behaviours enabled by a start get theirs in the same pass
//   3. fixed steps owed by scaled time (0.02 s each): fixedUpdate, then each service's
//      fixedStep (physics steps and hands out trigger enter/stay/exit)
//   4. services' input: the input of this frame becomes current
//   5. update
//   6. routines and delayed calls that are due (scheduler pass)
//   7. services' afterRoutines (animation)
//   8. lateUpdate
//   9. services' afterLateUpdate (visibility changes)
//  10. services' tap (tap events)
//  11. onGui, between the services' beginGui and endGui
//  12. end-of-frame destruction, then a scene load that was asked for; services' endFrame
// Within one hook, behaviours run grouped by class (classes in the order they first
// appeared in this world), and within a class in the order they were enabled.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/Component.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Name.hpp"
#include "platform/core/Random.hpp"
#include "platform/core/Scenes.hpp"
#include "platform/core/Scheduler.hpp"
#include "platform/core/System.hpp"
#include "platform/core/Template.hpp"
#include "platform/core/Time.hpp"
#include "platform/core/Value.hpp"

namespace sv {

class Content;
class World;

namespace detail {
// For tests of the count behind creation order running out: the next component made in
// this world is counted `next` (at least 1).
void setNextComponentSerial(World& world, std::uint32_t next);
}  // namespace detail

// A message name with its handlers looked up once, for a caller that sends the same name
// often: a send of it is the send of the name, less the look-up. Types registered after it
// was made hear it too (their components are looked up by type).
class Message {
 public:
  Message() = default;
  explicit Message(Name name) : name_(name), row_(detail::messageRow(name)) {}
  explicit Message(std::string_view name) : Message(Name(name)) {}
  Name name() const { return name_; }

 private:
  friend class World;
  Name name_;
  detail::MessageRow row_;
};

class World {
 public:
  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // ---- objects
  // A new, active, empty object (a child of `parent` when given).
  GameObject* createObject(std::string name = "GameObject", Transform* parent = nullptr);
  // Builds the template's objects at this placement (local to `parent` when given, which
  // matches the world placement when parent is null); awake and onEnable run at once.
  GameObject* instantiate(const ObjectTemplate& tpl, Vec3 position, Quat rotation, Transform* parent = nullptr);
  GameObject* instantiate(const TemplateRef& tpl, Vec3 position, Quat rotation, Transform* parent = nullptr) {
    return tpl ? instantiate(*tpl, position, rotation, parent) : nullptr;
  }
  // Destroys at the end of the frame, with its children.
  void destroy(GameObject* object);
  void destroy(Component* component);
  // Destroys now. Not from inside the destroyed object's own callbacks.
  void destroyImmediate(GameObject* object);
  void destroyImmediate(Component* component);
  // The object (moved to the root if needed) survives scene loads.
  void dontDestroyOnLoad(GameObject* object);

  // ---- find
  // First active object with this tag, or nullptr.
  GameObject* findWithTag(std::string_view tag) const;
  std::vector<GameObject*> findAllWithTag(std::string_view tag) const;
  // First active object with this name, depth first over the roots; "a/b/c" is a path
  // from a root object.
  GameObject* find(std::string_view nameOrPath) const;
  // First component of type T (or derived) on an active object, in creation order.
  template <class T>
  T* findObjectOfType(bool includeInactive = false) const {
    return static_cast<T*>(findObjectOfType(T::staticType(), includeInactive));
  }
  template <class T>
  std::vector<T*> findObjectsOfType(bool includeInactive = false) const {
    std::vector<T*> out;
    for (Component* c : findObjectsOfType(T::staticType(), includeInactive)) out.push_back(static_cast<T*>(c));
    return out;
  }
  Component* findObjectOfType(const TypeInfo& type, bool includeInactive) const;
  std::vector<Component*> findObjectsOfType(const TypeInfo& type, bool includeInactive) const;
  // Root objects in order (persistent ones included).
  std::vector<GameObject*> roots() const;
  // "Root/Child/Object".
  static std::string pathOf(const GameObject& object);

  // ---- messages by name
  // Calls the method (or starts the routine) of this name on every awake component of the
  // object that has one, enabled or not; true when at least one had it.
  bool sendMessage(GameObject& target, Name name, const Value& arg = kNothing);
  bool sendMessage(GameObject& target, std::string_view name, const Value& arg = {}) {
    return sendMessage(target, Name::find(name), arg);
  }
  // The argument of a message sent without one (a shared empty value rather than a
  // temporary made and destroyed at every send).
  static const Value kNothing;
  // The same message to each object in turn (null entries skipped), as if sent to each one
  // by one; the name's handlers are looked up once.
  // How many of them had a component that heard it.
  std::size_t sendMessage(std::span<GameObject* const> targets, Name name, const Value& arg = kNothing);
  // The same, the name's handlers looked up ahead.
  bool sendMessage(GameObject& target, const Message& message, const Value& arg = kNothing) {
    return deliver(target, message.row_, message.name_, arg);
  }
  std::size_t sendMessage(std::span<GameObject* const> targets, const Message& message, const Value& arg = kNothing);
  // The same on one component only.
  bool callMethod(Component& target, Name name, const Value& arg = {});

  // ---- frame
  // Runs one frame of `realDeltaSeconds` of real time.
  void step(double realDeltaSeconds);
  Time& time() { return time_; }
  const Time& time() const { return time_; }
  // Kept from 0 to Time::maximumTimeScale (NaN counts as 0).
  void setTimeScale(float scale) {
    time_.timeScale = scale > 0.f ? (scale < Time::maximumTimeScale ? scale : Time::maximumTimeScale) : 0.f;
  }
  Random& random() { return random_; }
  Scheduler& scheduler() { return scheduler_; }
  Scenes& scenes() { return scenes_; }
  // Where every asset of this world is read from.
  Content& content() { return *content_; }
  // A loaded scene's objects are built, and then awake, inside one build scope.
  void beginBuild();
  void endBuild();
  bool building() const { return buildDepth_ > 0; }

  void quit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }

  // ---- engine services
  template <class S>
  S& service() {
    auto key = std::type_index(typeid(S));
    if (auto it = serviceIndex_.find(key); it != serviceIndex_.end()) return static_cast<S&>(*services_[it->second]);
    auto s = std::make_unique<S>(*this);
    S& ref = *s;
    addService(key, std::move(s));
    return ref;
  }
  template <class S>
  S* findService() const {
    auto it = serviceIndex_.find(std::type_index(typeid(S)));
    return it == serviceIndex_.end() ? nullptr : static_cast<S*>(services_[it->second].get());
  }

  // Counts for tests and benchmarks.
  std::size_t objectCount() const { return objectCount_; }
  std::size_t componentCount() const { return componentCount_; }
  // Changes whenever an object's parent changes or a component that hears visibility
  // changes wakes up or goes: what the visibility pass groups and tests is rebuilt then.
  std::uint64_t hierarchyVersion() const { return hierarchyVersion_; }
  void hierarchyChanged() { ++hierarchyVersion_; }

 private:
  friend class GameObject;
  friend class Transform;
  friend class Behaviour;
  friend void detail::setNextComponentSerial(World& world, std::uint32_t next);

  struct TypeState;
  struct Pool;
  struct ObjectBlocks;

  TypeState& typeState(const TypeInfo& type);
  void addService(std::type_index key, std::unique_ptr<System> s);
  // A message to one object by its name's row of handlers.
  static bool deliver(GameObject& target, const detail::MessageRow& row, Name name, const Value& arg);
  // The same from component `from` on, for every case the inline walk leaves: a list on
  // the heap, a row not built yet, a component not awake or of a type the row does not cover.
  static bool deliverFrom(GameObject& target, std::size_t from, Name name, const Value& arg, bool any);
  void refreshActive(GameObject& object, bool parentActive);
  void enableComponent(Component& c);
  void disableComponent(Component& c);
  void addToLists(Behaviour& b);
  void removeFromLists(Behaviour& b);
  void runList(UpdateList list);
  void runStarts();
  void processDestroyQueue();
  void compact();
  void applySceneLoads();
  void freeComponent(Component* c);
  void destroyTree(GameObject& object);
  void addRoot(Transform& t);
  void removeRoot(Transform& t);
  std::size_t rootIndex(const Transform& t) const;
  void tagChanged(GameObject& object, Name oldTag);
  Component* newComponent(GameObject& object, const TypeInfo& type);
  void renumberComponents();
  template <class F>
  void forEachService(F&& f);

  Time time_;
  Random random_;
  Scheduler scheduler_;
  Scenes scenes_;
  std::unique_ptr<Content> content_;

  std::unique_ptr<ObjectBlocks> objectPool_;
  std::vector<std::unique_ptr<TypeState>> types_;  // by type index
  std::vector<TypeState*> typeOrder_;              // by first appearance
  std::vector<Transform*> roots_;                  // may hold nullptr until compacted
  std::unordered_map<std::uint32_t, std::vector<GameObject*>> tagged_;
  std::vector<Ref<Behaviour>> startQueue_;
  std::vector<ObjectId> destroyQueue_;
  std::vector<GameObject*> built_;  // roots built in the current build scope
  int buildDepth_ = 0;
  int iterating_ = 0;
  bool rootsDirty_ = false;
  bool quitRequested_ = false;
  bool droppedFixedTime_ = false;  // said once in the log
  std::size_t objectCount_ = 0, componentCount_ = 0;
  std::uint32_t componentSerial_ = 0;  // components made, which orders the finds by type
  std::uint64_t hierarchyVersion_ = 0;

  std::vector<std::unique_ptr<System>> services_;
  std::unordered_map<std::type_index, std::size_t> serviceIndex_;
  std::vector<System*> serviceOrder_;
  bool serviceOrderDirty_ = false;
};

// Inline: a message to an object is a loop over its component keys and one call per
// component that hears it, which is about all a caller sending to many can afford.
inline bool World::sendMessage(GameObject& target, Name name, const Value& arg) {
  if (name.id() >= detail::kFixedMessageRows) [[unlikely]]
    return deliverFrom(target, 0, name, arg, false);
  // Copied: a handler may build or drop rows (the handler arrays themselves stay put).
  const detail::MessageRow row = detail::fixedMessageRows[name.id()];
  return deliver(target, row, name, arg);
}

inline bool World::deliver(GameObject& target, const detail::MessageRow& row, Name name, const Value& arg) {
  // The transform always comes first, and its type hears no message unless it says so. A
  // handler may add or remove components of the object: walk by index. A list on the heap
  // holds no keys in itself (ComponentList::inlineKey), so the first key read there sends
  // the walk to the slow road, before the send or after a handler moved the list. (Destroying
  // the object itself at once from its own handler is not allowed; destroy() is.)
  const ComponentList& cs = target.list();
  bool any = false;
  std::size_t n = cs.inlineSize();
  for (std::size_t i = row.first; i < n; ++i) {
    const std::uint32_t key = cs.inlineKey(i);
    if (key - 1u >= row.types) [[unlikely]]
      return deliverFrom(target, i, name, arg, any);
    const detail::MessageHandler& h = row.handlers[key];
    if (!h.send) continue;
    any = true;
    h.send(*cs.inlineAt(i), *h.entry, arg);
    n = cs.inlineSize();
  }
  return any;
}

}  // namespace sv
