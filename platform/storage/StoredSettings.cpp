/*
 * Looks up a world's settings store and returns it by reference.
 */
#include "platform/storage/StoredSettings.hpp"

#include "platform/core/World.hpp"

namespace sv {

Settings& storedSettings(World& world) { return world.service<StoredSettings>().settings(); }

}  // namespace sv
