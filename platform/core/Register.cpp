/*
 * Starts the record of a component type, which its registration then fills in, and turns objects
 * into paths.
 */
#include "platform/core/Register.hpp"

#include "platform/core/Log.hpp"
#include "platform/core/World.hpp"

namespace sv::detail {

TypeInfo& beginType(const char* name, const TypeInfo* base) {
  if (TypeRegistry::find(name))
    Log::write(LogLevel::Error, "core", std::string("two component types are named ") + name + "; scene files see the last");
  auto t = std::make_unique<TypeInfo>();
  t->name = name;
  t->base = base;
  if (base) {
    // Copied as they stand now, so the base must be described first; registerType calls its
    // staticType() before this.
    t->messages = base->messages;
    t->fields = base->fields;
  }
  return TypeRegistry::add(std::move(t));
}

std::string objectPath(const GameObject& object) { return World::pathOf(object); }

}  // namespace sv::detail
