/*
 * Turns the designer's mesh list into a run of messages to the car's own object, so the sender
 * needs no link to the component that does the denting. SetDamageParts() announces, hands over and
 * then applies the list; SetNoDamageParts() empties the receiver's list and applies that.
 */
#include "game/vehicle/DamageParts.hpp"

#include <algorithm>
#include <limits>

#include "platform/core/Register.hpp"
#include "platform/core/World.hpp"
#include "platform/render/MeshFilter.hpp"

namespace sv::game {

SV_REGISTER_COMPONENT(DamageParts)

void DamageParts::describe(Describe<DamageParts>& d) {
  d.field("deformMeshesList", &DamageParts::deformMeshesList)
      .method("SetDamageParts", &DamageParts::SetDamageParts)
      .method("SetNoDamageParts", &DamageParts::SetNoDamageParts);
}

void DamageParts::SetDamageParts() {
  World& w = world();
  GameObject& self = gameObject();
  // A copy: a receiver may append to the list while it is being handed over.
  const std::vector<Ref<MeshFilter>> meshes = deformMeshesList;
  // The count travels as an int, so it is capped there, and the loop uses the same n to match what
  // was announced.
  const std::size_t n = std::min<std::size_t>(meshes.size(), std::numeric_limits<int>::max());
  w.sendMessage(self, "SetDeformMeshesLength", static_cast<int>(n));
  for (std::size_t i = 0; i < n; ++i) {
    MeshFilter* mesh = meshes[i].get();
    w.sendMessage(self, "SetDeformMeshes", Ref<GameObject>(mesh ? &mesh->gameObject() : nullptr));
  }
  w.sendMessage(self, "SetDeformation");
}

void DamageParts::SetNoDamageParts() {
  World& w = world();
  w.sendMessage(gameObject(), "ResetDeformMeshes");
  w.sendMessage(gameObject(), "SetDeformation");
}

}  // namespace sv::game
