/*
 * Turns what a behaviour asks for (being enabled, routines, delayed calls) into calls on its world
 * and the world's scheduler. Starting a routine by name or asking for a delayed call first looks
 * the name up among the messages of the behaviour's registered type, so an unknown name is logged
 * and schedules nothing. The world and object are reached through pointers that start null, so
 * these calls need a component already attached to an object.
 */
#include "platform/core/Component.hpp"

#include "platform/core/Log.hpp"
#include "platform/core/Register.hpp"
#include "platform/core/World.hpp"

namespace sv {

const TypeInfo& Component::staticType() {
  static const TypeInfo& type = detail::Registrar::registerType<Component>("Component");
  return type;
}

const TypeInfo& Behaviour::staticType() {
  static const TypeInfo& type = detail::Registrar::registerType<Behaviour>("Behaviour");
  return type;
}

SV_REGISTER_COMPONENT(Transform)

Transform& Component::transform() const { return gameObject_->transform(); }

// Both flags are set before the world is told, so code reached from that call already reads the
// new state.
void Behaviour::setEnabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  activeAndEnabled_ = on && gameObject().activeInHierarchy();
  // Before awake, or under an inactive object, only the flags change.
  if (!isAwake() || !gameObject().activeInHierarchy()) return;
  if (on)
    world().enableComponent(*this);
  else
    world().disableComponent(*this);
}

TaskId Behaviour::startCoroutine(Routine routine) {
  if (!gameObject().activeInHierarchy()) {
    Log::write(LogLevel::Warning, "core", "routine not started: " + World::pathOf(gameObject()) + " is inactive");
    return 0;
  }
  // The empty name marks a routine started by value: stopCoroutine(name) ignores empty names, so
  // it cannot reach this one, while its id or stopAllCoroutines can.
  return world().scheduler().start(*this, Name(), std::move(routine));
}

TaskId Behaviour::startCoroutine(std::string_view name, const Value& arg) {
  Name n = Name::find(name);
  const MessageEntry* m = type().message(n);
  // A name may be registered for something other than a routine, so the kind is checked too;
  // invoke() accepts any kind.
  if (!m || m->kind != MessageEntry::Kind::Routine) {
    Log::write(LogLevel::Error, "core", type().name + " has no routine '" + std::string(name) + "'");
    return 0;
  }
  if (!gameObject().activeInHierarchy()) {
    Log::write(LogLevel::Warning, "core",
               "routine '" + std::string(name) + "' not started: " + World::pathOf(gameObject()) + " is inactive");
    return 0;
  }
  Routine r;
  std::string why;
  if (!m->make(this, arg, r, &why)) {
    Log::write(LogLevel::Error, "core", type().name + "." + std::string(name) + ": " + why);
    return 0;
  }
  return world().scheduler().start(*this, n, std::move(r));
}

void Behaviour::stopCoroutine(std::string_view name) {
  // An empty name would mean "all" to the scheduler; an unknown one matches nothing.
  if (Name n = Name::find(name); !n.empty()) world().scheduler().stopAll(*this, true, false, n);
}

void Behaviour::stopCoroutine(TaskId id) { world().scheduler().stop(id); }

// The first flag selects routines, the second delayed calls, so pending invokes keep running;
// cancelInvoke passes them the other way round.
void Behaviour::stopAllCoroutines() { world().scheduler().stopAll(*this, true, false); }

void Behaviour::invoke(std::string_view name, double seconds, double repeatEvery) {
  Name n(name);
  const MessageEntry* m = type().message(n);
  if (!m) {
    Log::write(LogLevel::Error, "core", "invoke: " + type().name + " has no method '" + std::string(name) + "'");
    return;
  }
  world().scheduler().invoke(*this, n, seconds, repeatEvery);
}

void Behaviour::cancelInvoke(std::string_view name) {
  if (Name n = Name::find(name); !n.empty()) world().scheduler().stopAll(*this, false, true, n);
}

void Behaviour::cancelInvoke() { world().scheduler().stopAll(*this, false, true); }

bool Behaviour::isInvoking(std::string_view name) const {
  Name n = Name::find(name);
  return !n.empty() && world().scheduler().has(*this, n, false, true);
}

const Time& Behaviour::time() const { return world().time(); }
Random& Behaviour::random() const { return world().random(); }

}  // namespace sv
