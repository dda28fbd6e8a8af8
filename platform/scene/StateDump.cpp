/*
 * Turns live objects into JSON by recursion: a world dumps its roots, an object its components and
 * then its children, and a component its declared fields through each field's own reader. Text
 * values are mended on the way out, a component's as one finished tree and an object's name and
 * tag singly.
 */
#include "platform/scene/StateDump.hpp"

#include "platform/core/Fields.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Utf8.hpp"
#include "platform/core/World.hpp"

namespace sv {

namespace {

// Texts that code or a hand-edited setting filled may hold bytes that are not UTF-8, which the
// JSON library refuses to print: the dump shows them as replacement characters.
void mendText(nlohmann::json& j) {
  if (j.is_string()) {
    auto& text = j.get_ref<std::string&>();
    if (invalidUtf8At(text) != std::string::npos) text = withValidUtf8(text);
  } else if (j.is_structured()) {
    for (auto& item : j) mendText(item);
  }
}

}  // namespace

nlohmann::json dumpComponent(const Component& c) {
  nlohmann::json j;
  j["type"] = c.type().name;
  if (c.type().isBehaviour) j["enabled"] = static_cast<const Behaviour&>(c).enabled();
  // Indexing creates the entry as null and hands it to the reader to fill, so a field's name is
  // its key in the dump.
  for (const FieldInfo& f : c.type().fields) f.read(&c, j[f.name]);
  mendText(j);
  return j;
}

nlohmann::json dumpObject(const GameObject& o, bool withChildren) {
  nlohmann::json j;
  j["name"] = withValidUtf8(o.name());
  j["tag"] = withValidUtf8(o.tag());
  j["active"] = o.activeSelf();
  FieldTraits<Vec3>::read(o.transform().position(), j["position"]);
  FieldTraits<Quat>::read(o.transform().rotation(), j["rotation"]);
  auto& comps = j["components"] = nlohmann::json::array();
  // The transform is skipped here because its position and rotation are written above.
  for (const Component* c : o.components())
    if (c != &o.transform()) comps.push_back(dumpComponent(*c));
  // An object without children gets no "children" key at all, not an empty array.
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
