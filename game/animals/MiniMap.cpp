/*
 * Keeps the map camera and markers in step with whatever the player controls. start resolves the
 * player's view and the car through HuntContext and stores references; update then takes one of
 * two paths, depending on whether the player is driving. Both paths put the camera and a marker at
 * the followed position, at fixed heights and with the same heading. The on-foot path also
 * switches between the car's near and far markers.
 */
#include "game/animals/MiniMap.hpp"

#include "game/animals/HuntContext.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Register.hpp"
#include "platform/math/Quat.hpp"

namespace sv::game {

SV_REGISTER_COMPONENT(MiniMap)

void MiniMap::describe(Describe<MiniMap>& d) {
  d.field("playerFpsIndicatorTransform", &MiniMap::playerFpsIndicatorTransform)
      .field("playerCarIndicatorTransformNear", &MiniMap::playerCarIndicatorTransformNear)
      .field("playerCarIndicatorTransformFar", &MiniMap::playerCarIndicatorTransformFar)
      .field("miniMapCamera", &MiniMap::miniMapCamera)
      .field("carDistance", &MiniMap::carDistance);
}

namespace {

void show(const Ref<Transform>& marker, bool visible) {
  if (Transform* t = marker.get()) t->gameObject().setActive(visible);
}

// Straight down, turned to the heading: the map's up is where the followed object faces.
Quat heading(const Transform& t) { return Quat::euler(90.f, t.eulerAngles().y, 0.f); }

}  // namespace

void MiniMap::start() {
  HuntContext* gc = HuntContext::current();
  if (!gc) {
    Log::warning("MiniMap: no hunting level controller, the map follows nobody");
    return;
  }
  // On foot the map follows this child rather than the player object itself; while the reference
  // is empty, update does nothing on foot.
  if (GameObject* player = gc->playerOnFoot()) playerFpsTransform = player->transform().child(0);
  if (!playerFpsTransform) Log::warning("MiniMap: the player on foot has no child to follow");
  if (GameObject* car = gc->playerCarObject()) playerCarTransform = &car->transform();
}

void MiniMap::update() {
  const HuntContext* gc = HuntContext::current();
  if (!gc) return;
  if (gc->isPlayerInCar()) {
    if (Transform* car = playerCarTransform.get()) followCar(*car);
  } else if (Transform* player = playerFpsTransform.get()) {
    followPlayer(*player);
  }
}

void MiniMap::followCar(Transform& car) {
  show(playerFpsIndicatorTransform, false);
  const Vec3 at = car.position();
  const Quat turn = heading(car);
  if (Transform* near = playerCarIndicatorTransformNear.get())
    near->setPositionAndRotation({at.x, kMarkerHeight, at.z}, turn);
  if (Transform* cam = miniMapCamera.get()) cam->setPositionAndRotation({at.x, kCameraHeight, at.z}, turn);
}

void MiniMap::followPlayer(Transform& player) {
  show(playerFpsIndicatorTransform, true);
  const Vec3 at = player.position();
  const Quat turn = heading(player);
  Transform* marker = playerFpsIndicatorTransform.get();
  if (marker) marker->setPositionAndRotation({at.x, kMarkerHeight, at.z}, turn);
  if (Transform* cam = miniMapCamera.get()) cam->setPositionAndRotation({at.x, kCameraHeight, at.z}, turn);

  const Transform* car = playerCarTransform.get();
  if (!car) return;
  const Vec3 carAt = car->position();
  // The near car marker stays where the car was last driven: it is not moved on foot.
  if (sqrLength(carAt - at) < carDistance * carDistance) {
    show(playerCarIndicatorTransformFar, false);
    show(playerCarIndicatorTransformNear, true);
    return;
  }
  // The test above is strict, so a car exactly carDistance away already gets the far marker.
  show(playerCarIndicatorTransformFar, true);
  show(playerCarIndicatorTransformNear, false);
  Transform* far = playerCarIndicatorTransformFar.get();
  if (!far) return;
  const Vec3 anchor = marker ? marker->position() : Vec3(at.x, kMarkerHeight, at.z);
  actualDirection = normalized(carAt - at);  // zero (not NaN) when car and player coincide
  // With the player at the origin, the car at (300, 0, 400) and carDistance 200, the direction is
  // (0.6, 0, 0.8) and the marker lands at (120, 300, 160).
  actualPosition = anchor + carDistance * actualDirection;
  // A height difference between car and player tilts the direction; resetting y keeps the marker
  // level with its anchor.
  actualPosition.y = anchor.y;
  far->setPosition(actualPosition);
  far->lookAt(anchor);
  // lookAt needs the new position and leaves the forward axis level. The quarter turn about the
  // marker's own x axis then points it straight down, as heading() does for the others.
  far->rotate({90.f, 0.f, 0.f}, Space::Self);
}

}  // namespace sv::game
