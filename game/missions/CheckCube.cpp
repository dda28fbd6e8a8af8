/*
 * Turns the cube every frame and handles one pickup per activation. A touch by the player hides
 * the mesh and disables the collider at once, while the object itself stays active until the click
 * is over. onEnable() reverses the hiding, and the collider's enabled flag doubles as the mark
 * that the cube is taken.
 */
#include "game/missions/CheckCube.hpp"

#include "platform/audio/AudioClip.hpp"
#include "platform/audio/AudioSource.hpp"
#include "platform/core/Register.hpp"
#include "platform/core/World.hpp"
#include "platform/physics/Collider.hpp"
#include "platform/render/MeshRenderer.hpp"

namespace sv::game {

SV_REGISTER_COMPONENT(CheckCube)

void CheckCube::describe(Describe<CheckCube>& d) {
  d.field("rotateSpeed", &CheckCube::rotateSpeed)
      .state("clickSound", &CheckCube::clickSound)
      .method("Deactivate", &CheckCube::Deactivate);
}

void CheckCube::start() {
  if (AudioSource* added = gameObject().addComponent<AudioSource>()) added->playOnAwake = false;
  // The clip goes to the source that getComponent() finds, which is also the one onTriggerEnter()
  // plays.
  if (AudioSource* first = getComponent<AudioSource>()) first->clip = AudioClip::load(world().content(), clickSound);
}

void CheckCube::update() {
  if (rotateSpeed > 0.f) Rotate();
}

void CheckCube::Rotate() {
  Transform& t = transform();
  // Scaling by the frame time keeps the speed independent of the frame rate: 50 degrees per second
  // over 0.02 s is 1 degree.
  t.setLocalRotation(t.localRotation() * Quat::angleAxis(rotateSpeed * time().deltaTime, vec3::up));
}

void CheckCube::onEnable() {
  if (MeshRenderer* r = getComponent<MeshRenderer>()) r->setEnabled(true);
  if (Collider* c = getComponent<Collider>()) c->setEnabled(true);
}

void CheckCube::onTriggerEnter(Collider& other) {
  static const Name player("Player");
  static const Name triggered("CheckpointTriggered");
  if (!other.gameObject().compareTag(player)) return;
  // Taken already: its collider is off from the next step, but the other colliders of the
  // same touch may still be reported in this one.
  Collider* mine = getComponent<Collider>();
  if (mine && !mine->enabled()) return;
  AudioSource* sound = getComponent<AudioSource>();
  if (sound) sound->play();
  if (MeshRenderer* r = getComponent<MeshRenderer>()) r->setEnabled(false);
  if (mine) mine->setEnabled(false);
  // Sent at the touch, so the parent does not wait for the click to end.
  if (Transform* parent = transform().parent()) world().sendMessage(parent->gameObject(), triggered);
  // Without a source or clip there is nothing to wait for, and the cube goes at once.
  if (sound && sound->clip)
    invoke("Deactivate", sound->clip->lengthSeconds());
  else
    Deactivate();
}

void CheckCube::Deactivate() { gameObject().setActive(false); }

}  // namespace sv::game
