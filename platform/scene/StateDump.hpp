#pragma once
// The state of objects as JSON, from the same field declarations that load them: what
// `savanna sim` prints and what a determinism check hashes. Texts in it are always UTF-8 (bytes
// that are not show as U+FFFD), so the dump can always be printed.
#include <nlohmann/json.hpp>

namespace sv {

class GameObject;
class Component;
class World;

// {"type": "Enemy2", "enabled": true, "<field>": value, ...}
nlohmann::json dumpComponent(const Component& c);
// {"name", "tag", "active", "position", "rotation", "components": [...], "children": [...]}
nlohmann::json dumpObject(const GameObject& o, bool withChildren = true);
// Every root object of the world.
nlohmann::json dumpWorld(const World& world);

}  // namespace sv
