/*
 * Shows an object on the map through one of two markers, chosen by its distance from the player
 * or, while driving, the player's car. Enabling starts ShowIcon, which makes both markers after a
 * second; until the near one exists, update returns early. OnDead, which Enemy2 calls when the
 * animal is collected, removes them and disables the component.
 */
#include "game/animals/EnemyIcon.hpp"

#include "game/animals/HuntContext.hpp"
#include "game/animals/MiniMap.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Register.hpp"
#include "platform/core/World.hpp"
#include "platform/math/Quat.hpp"

namespace sv::game {

SV_REGISTER_COMPONENT(EnemyIcon)

void EnemyIcon::describe(Describe<EnemyIcon>& d) {
  d.field("iconPrefabFar", &EnemyIcon::iconPrefabFar)
      .field("iconPrefabNear", &EnemyIcon::iconPrefabNear)
      .field("objectsDistance", &EnemyIcon::objectsDistance)
      .field("maxDistance", &EnemyIcon::maxDistance)
      .method("OnDead", &EnemyIcon::OnDead)
      .routine("ShowIcon", &EnemyIcon::ShowIcon);
}

namespace {

void show(const Ref<GameObject>& marker, bool visible) {
  if (GameObject* o = marker.get()) o->setActive(visible);
}

}  // namespace

void EnemyIcon::onEnable() {
  miniMap = world().findObjectOfType<MiniMap>();
  if (miniMap) {
    startCoroutine("ShowIcon");
  } else {
    // A level without a map: its animals carry no markers.
    world().destroy(this);
  }
  m_transform = &transform();
}

Routine EnemyIcon::ShowIcon() {
  co_await wait::seconds(1.0);
  // Markers of an earlier showing would otherwise stay on the map where they were left,
  // with nothing to move or remove them.
  destroyMarkers();
  if (!iconPrefabNear) Log::warning("EnemyIcon on " + gameObject().name() + ": iconPrefabNear not defined");
  indicatorNear = world().instantiate(iconPrefabNear, Vec3(0.f), Quat());
  if (GameObject* near = indicatorNear.get()) m_transformIndicatorNear = &near->transform();
  // Creating an object does not count as a free, so without this reset update could keep the null
  // it cached before the marker existed.
  nearChecked_ = ~std::uint64_t{0};
  indicatorFar = world().instantiate(iconPrefabFar, Vec3(0.f), Quat());
  if (GameObject* far = indicatorFar.get()) m_transformIndicatorFar = &far->transform();
}

void EnemyIcon::update() {
  const MiniMap* map = miniMap.get();
  if (nearChecked_ != detail::objectFrees) {
    nearLive_ = m_transformIndicatorNear.get();
    nearChecked_ = detail::objectFrees;
  }
  Transform* near = nearLive_;
  if (!map || !near) return;
  // The markers are placed on every third pass only, so they can trail the animal by two frames.
  if (++counter < 3) return;
  counter = 0;

  const HuntContext* gc = HuntContext::current();
  if (!gc) return;
  const bool inCar = gc->isPlayerInCar();
  const Transform* reference = (inCar ? map->playerCarTransform : map->playerFpsTransform).get();
  const Transform* anchor = (inCar ? map->playerCarIndicatorTransformNear : map->playerFpsIndicatorTransform).get();
  const Transform* self = m_transform.get();
  if (!reference || !self) return;

  const Vec3 at = self->position();
  const float d2 = sqrLength(at - reference->position());
  // Squares are compared, which spares a root: with objectsDistance 50 and maxDistance 200, an
  // animal 60 away gives 3600, not below 2500 but below 40000, and takes the far marker.
  if (d2 < objectsDistance * objectsDistance) {
    show(indicatorFar, false);
    show(indicatorNear, true);
    nearPosition_ = {at.x, kMarkerHeight, at.z};
    const Vec3 e = near->eulerAngles();
    near->setPositionAndRotation(nearPosition_, Quat::euler(90.f, e.y, e.z));
  } else if (d2 < maxDistance * maxDistance) {
    show(indicatorFar, true);
    show(indicatorNear, false);
    if (!anchor) return;
    const Vec3 from = anchor->position();
    actualDirection = normalized(at - reference->position());  // zero, not NaN, on the spot
    // Puts the far marker objectsDistance from the anchor, in the animal's direction: with 50 and
    // an animal due +x, an anchor at x 10 gives x 60.
    actualPosition = from + objectsDistance * actualDirection;
    actualPosition.y = from.y;
    if (Transform* far = m_transformIndicatorFar.get()) {
      far->setPosition(actualPosition);
      far->lookAt(from);
    }
  }
}

void EnemyIcon::OnDead() {
  destroyMarkers();
  setEnabled(false);
}

void EnemyIcon::destroyMarkers() {
  // Both references are empty on the first ShowIcon run, so each marker is tested before it is
  // destroyed.
  if (GameObject* far = indicatorFar.get()) world().destroy(far);
  if (GameObject* near = indicatorNear.get()) world().destroy(near);
}

}  // namespace sv::game
