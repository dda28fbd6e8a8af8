#pragma once
// An animal's markers on the mini-map: a near marker at the animal's place (250 units up)
// while it is within objectsDistance of the player (or of the car while the player drives),
// and a far marker on the map's rim pointing toward it while it is within maxDistance.
// Beyond that the markers keep their last state. Updated every third frame.
#include <cstdint>

#include "platform/core/Component.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Object.hpp"
#include "platform/core/Template.hpp"
#include "platform/math/Vector.hpp"

namespace sv {
template <class T>
class Describe;
}

namespace sv::game {

class MiniMap;

class EnemyIcon : public Behaviour {
  SV_COMPONENT(EnemyIcon, Behaviour)

 public:
  // Designer fields.
  TemplateRef iconPrefabFar;   // may be empty: then the animal has no far marker
  TemplateRef iconPrefabNear;  // required
  float objectsDistance = 0.f;  // units: near radius, and the far marker's rim distance
  float maxDistance = 0.f;      // units: beyond it the markers are left as they are

  static constexpr float kMarkerHeight = 250.f;

  // The carcass was collected: the markers go and the component stays off for the rest of
  // the level, also after the animal comes back.
  void OnDead();

  GameObject* nearMarker() const { return indicatorNear.get(); }
  GameObject* farMarker() const { return indicatorFar.get(); }

  void onEnable() override;
  void update() override;

  static void describe(Describe<EnemyIcon>& d);

 private:
  Routine ShowIcon();
  void destroyMarkers();

  Ref<Transform> m_transform;
  Ref<Transform> m_transformIndicatorFar, m_transformIndicatorNear;
  // The near marker's transform as of nearChecked_ (detail::objectFrees then): two frames
  // of three ask only whether it is still there, which then needs no look-up.
  Transform* nearLive_ = nullptr;
  std::uint64_t nearChecked_ = ~std::uint64_t{0};
  Ref<MiniMap> miniMap;
  Ref<GameObject> indicatorFar, indicatorNear;
  int counter = 0;
  Vec3 actualDirection{0.f};
  Vec3 actualPosition{0.f};
  Vec3 nearPosition_{0.f};
};

}  // namespace sv::game
