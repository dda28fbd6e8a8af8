#pragma once
// Makes room for a piece of the HUD on a narrow screen: while the screen is fewer than
// `minWidth` units wide (its canvas's units; without a canvas, 720ths of the screen's height,
// the canvases' reference), the object is scaled by `scale` (its children and texts with it)
// and stands `offset` from where the scene put it, in the units of its position; it goes back when the screen widens
// again. On a portrait screen the car's buttons rise above the dials, which take the whole bottom edge there, and the
// game-over table shrinks to the screen's width.
#include "platform/core/Component.hpp"
#include "platform/math/Vector.hpp"

namespace sv {
template <class T>
class Describe;
}

namespace sv::game {

class NarrowFit : public Behaviour {
  SV_COMPONENT(NarrowFit, Behaviour)

 public:
  // Designer fields.
  float minWidth = 0.f;
  Vec2 offset{0.f, 0.f};
  float scale = 1.f;  // above 0

  bool fitted() const { return fitted_; }

  void lateUpdate() override;

  static void describe(Describe<NarrowFit>& d);

 private:
  bool fitted_ = false;
  float applied_ = 1.f;
};

}  // namespace sv::game
