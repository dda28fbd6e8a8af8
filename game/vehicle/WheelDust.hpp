#pragma once
// Dust thrown up behind the car's rear wheels on the dry savanna: while the car moves faster
// than `minSpeed`, puffs leave each rear wheel, swell, rise a little and fade out over
// `puffLife` seconds. The puffs are a fixed pool of plain objects at the scene's root, made
// on the first frame and reused, so driving makes and destroys nothing.
#include <vector>

#include "platform/core/Component.hpp"
#include "platform/render/Material.hpp"

namespace sv {
class CarController;
class Rigidbody;
template <class T>
class Describe;
}  // namespace sv

namespace sv::game {

class WheelDust : public Behaviour {
  SV_COMPONENT(WheelDust, Behaviour)

 public:
  // Designer fields.
  MaterialRef material;                     // a translucent dust colour
  float minSpeed = 4.f;                     // m/s
  float interval = 0.08f;                   // seconds between puffs from each wheel at full rate
  float puffLife = 1.1f;                    // seconds
  float startSize = 0.35f, endSize = 1.6f;  // world units across
  int poolSize = 24;

  // Puffs in the air now.
  int activePuffs() const;

  void start() override;
  void update() override;
  void onDestroy() override;

  static void describe(Describe<WheelDust>& d);

 private:
  struct Puff {
    Ref<GameObject> object;
    float age = 0.f;
  };
  std::vector<Puff> puffs_;
  Ref<CarController> car_;
  Ref<Rigidbody> body_;
  float sinceLast_ = 0.f;
  std::size_t next_ = 0;
};

}  // namespace sv::game
