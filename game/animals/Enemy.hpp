#pragma once
// A bare wandering runner: it plays "Run" and trots between random points near the map's
// origin. It hears no shots, takes no damage and is not part of the population.
#include "platform/core/Component.hpp"
#include "platform/core/Object.hpp"
#include "platform/math/Vector.hpp"

namespace sv {
class Animation;
template <class T>
class Describe;
}  // namespace sv

namespace sv::game {

class Enemy : public Behaviour {
  SV_COMPONENT(Enemy, Behaviour)

 public:
  // Designer fields.
  Ref<Transform> Myself;  // the model part that carries the animation
  float Speed = 3.f;      // units per second
  Vec3 targetPosition{0.f};
  int timethink = 0;  // frames before the next goal is drawn

  void start() override;
  void update() override;

  static void describe(Describe<Enemy>& d);

 private:
  void run();
};

}  // namespace sv::game
