/*
 * Enabling this object makes its direct children active again and turns their meshes back on, so
 * the gates can be used anew.
 */
#include "game/missions/CheckPoints.hpp"

#include "platform/core/Register.hpp"
#include "platform/render/MeshRenderer.hpp"

namespace sv::game {

SV_REGISTER_COMPONENT(CheckPoints)

void CheckPoints::onEnable() {
  for (Transform* child : transform().children()) {
    GameObject& gate = child->gameObject();
    gate.setActive(true);
    if (MeshRenderer* r = gate.getComponent<MeshRenderer>()) r->setEnabled(true);
  }
}

}  // namespace sv::game
