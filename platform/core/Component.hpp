#pragma once
// Components. A Component belongs to one scene object; a Behaviour adds the enabled flag and
// the per-frame hooks. Override only the hooks a class needs: a behaviour is put on an
// update list only when its class overrides that hook.
//
// Lifecycle (the world's frame loop, World.hpp, gives the full order):
//   awake      once, when its object is first active (for a scene: every awake of the scene
//              runs before any start); at once for objects instantiated at run time
//   onEnable / onDisable   each time enabled && active-in-hierarchy changes
//   start      once, at the beginning of the frame after it was first enabled
//   fixedUpdate, update, lateUpdate, onGui   every frame while enabled and active
//   onDestroy  once, when destroyed (if it was awake)
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/core/Object.hpp"
#include "platform/core/Routine.hpp"
#include "platform/core/TypeInfo.hpp"
#include "platform/core/Value.hpp"

namespace sv {

class GameObject;
class Transform;
class World;
class Collider;
class Random;
// What a component class lists in its static describe() (Register.hpp).
template <class T>
class Describe;
struct Time;

class Component : public Object {
 public:
  using Super = void;
  static const TypeInfo& staticType();
  // The component's registered type (its class, not a base).
  const TypeInfo& type() const { return *type_; }

  GameObject& gameObject() const { return *gameObject_; }
  Transform& transform() const;
  World& world() const { return *world_; }

  // First component of type T on the same object (enabled or not), or nullptr.
  template <class T>
  T* getComponent() const;

  bool isAwake() const { return awake_; }
  // True once Destroy has been asked for (the component goes at the end of the frame).
  bool isDestroying() const { return destroying_; }

  virtual void awake() {}
  virtual void onEnable() {}
  virtual void onDisable() {}
  virtual void onDestroy() {}

 protected:
  Component() = default;
  ~Component() override = default;

 private:
  friend class World;
  friend class GameObject;
  friend struct detail::Registrar;
  // Kept here, not looked up through the object, so that per-frame calls touch only the
  // component's own memory.
  GameObject* gameObject_ = nullptr;
  World* world_ = nullptr;
  const TypeInfo* type_ = nullptr;
  bool awake_ = false;
  bool destroying_ = false;
  bool enabledCalled_ = false;  // onEnable was the last of onEnable/onDisable delivered
  std::uint32_t instanceSlot_ = ~0u;
};

// Identifies a running routine or delayed call; 0 is none.
using TaskId = std::uint64_t;

class Behaviour : public Component {
 public:
  using Super = Component;
  static const TypeInfo& staticType();

  bool enabled() const { return enabled_; }
  void setEnabled(bool on);
  // Enabled, and its object active in the hierarchy.
  bool isActiveAndEnabled() const { return activeAndEnabled_; }
  bool hasStarted() const { return started_; }

  virtual void start() {}
  virtual void fixedUpdate() {}
  virtual void update() {}
  virtual void lateUpdate() {}
  virtual void onGui() {}
  // Trigger contacts of this object's colliders (also while disabled).
  virtual void onTriggerEnter(Collider&) {}
  virtual void onTriggerStay(Collider&) {}
  virtual void onTriggerExit(Collider&) {}
  // Any enabled camera started or stopped seeing one of this object's renderers.
  virtual void onBecameVisible() {}
  virtual void onBecameInvisible() {}
  // A tap landed on this object.
  virtual void onTap() {}

  // Starts a routine on this behaviour: it runs at once up to its first wait. It ends when
  // this object is deactivated or destroyed (not when the behaviour is disabled).
  TaskId startCoroutine(Routine routine);
  // Starts the routine registered under this name, with at most one argument; logs and
  // returns 0 when there is no such routine or the argument does not fit.
  TaskId startCoroutine(std::string_view name, const Value& arg = {});
  // Stops every routine of this behaviour that was started by this name.
  void stopCoroutine(std::string_view name);
  void stopCoroutine(TaskId id);
  void stopAllCoroutines();

  // Calls the method registered under this name after `seconds` of scaled time (and then
  // every `repeatEvery` seconds when that is positive).
  void invoke(std::string_view name, double seconds, double repeatEvery = -1.0);
  void cancelInvoke(std::string_view name);
  void cancelInvoke();
  bool isInvoking(std::string_view name) const;

  const Time& time() const;
  Random& random() const;

 protected:
  Behaviour() = default;

 private:
  friend class World;
  friend class GameObject;
  friend class Scheduler;
  friend struct detail::Registrar;
  bool enabled_ = true;
  bool started_ = false;
  bool startQueued_ = false;
  // enabled_ and the object's activeInHierarchy, kept by the world whenever either changes,
  // so that the question, asked all over every frame, reads no other memory.
  bool activeAndEnabled_ = false;
  std::uint32_t listSlot_[static_cast<int>(UpdateList::Count)] = {~0u, ~0u, ~0u, ~0u};
  // The first of this behaviour's routines and delayed calls in the scheduler (0: none); the
  // scheduler links the rest through its own entries, so a behaviour without any (most of
  // them) carries no list and no allocation.
  std::uint32_t firstTask_ = 0;
};

}  // namespace sv
