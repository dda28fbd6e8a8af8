/*
 * Counts a gate once when the player's body enters it, passes the gate's name to the camera's
 * soundPlayer and destroys the gate.
 */
#include "game/missions/CheckPoint.hpp"

#include "game/missions/soundPlayer.hpp"
#include "platform/core/Register.hpp"
#include "platform/core/World.hpp"
#include "platform/physics/Collider.hpp"
#include "platform/physics/Rigidbody.hpp"

namespace sv::game {

SV_REGISTER_COMPONENT(CheckPoint)

void CheckPoint::describe(Describe<CheckPoint>& d) { d.state("check", &CheckPoint::check); }

void CheckPoint::onTriggerEnter(Collider& other) {
  static const Name player("Player");
  const Rigidbody* body = other.attachedRigidbody();
  // The tag is read from the body, so an untagged collider attached to it counts too.
  if (!body || !body->gameObject().compareTag(player)) return;
  if (check) return;
  check = true;
  if (GameObject* cam = world().find("Main Camera"))
    if (soundPlayer* sound = cam->getComponent<soundPlayer>()) sound->GotCheckPoint(gameObject().name());
  // The gate goes even if no camera or soundPlayer was found.
  world().destroy(&gameObject());
}

}  // namespace sv::game
