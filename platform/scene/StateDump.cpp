#include "platform/scene/StateDump.hpp"

#include "platform/core/Fields.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/World.hpp"

namespace sv {

nlohmann::json dumpComponent(const Component& c) {
  nlohmann::json j;
  j["type"] = c.type().name;
  if (c.type().isBehaviour) j["enabled"] = static_cast<const Behaviour&>(c).enabled();
  for (const FieldInfo& f : c.type().fields) f.read(&c, j[f.name]);
  return j;
}

nlohmann::json dumpObject(const GameObject& o, bool withChildren) {
  nlohmann::json j;
  j["name"] = o.name();
  j["tag"] = std::string(o.tag());
  j["active"] = o.activeSelf();
  FieldTraits<Vec3>::read(o.transform().position(), j["position"]);
  FieldTraits<Quat>::read(o.transform().rotation(), j["rotation"]);
  auto& comps = j["components"] = nlohmann::json::array();
  for (const Component* c : o.components())
    if (c != &o.transform()) comps.push_back(dumpComponent(*c));
  if (withChildren && o.transform().childCount()) {
    auto& kids = j["children"] = nlohmann::json::array();
    for (const Transform* t : o.transform().children()) kids.push_back(dumpObject(t->gameObject()));
  }
  return j;
}

nlohmann::json dumpWorld(const World& world) {
  nlohmann::json j = nlohmann::json::array();
  for (const GameObject* o : world.roots()) j.push_back(dumpObject(*o));
  return j;
}

}  // namespace sv
