#pragma once
// The guns the player carries. One is current and shown, the others are hidden; shooting
// and zooming go to the current gun, and switching moves on to the next, wrapping round.
#include <vector>

#include "platform/core/Component.hpp"

namespace sv {

template <class T>
class Describe;
class Gun;

class GunHolder : public Behaviour {
  SV_COMPONENT(GunHolder, Behaviour)

 public:
  // Designer fields. guns empty: every gun among the holder's children, in child order.
  std::vector<Ref<Gun>> guns;
  int currentIndex = 0;
  // The camera object whose field of view follows the current gun's zoom; empty: the first
  // camera among the holder's children.
  Ref<GameObject> view;

  // The current gun, if any; empty once it has been destroyed.
  Gun* current() const;
  // The current gun, if any, takes a request to shoot; true when it became a shot.
  bool shoot();
  // The current gun, if any, toggles between scope view and normal view.
  void zoom();
  // The next gun becomes current, wrapping to the first; with one gun it stays current.
  // The gun left behind leaves its scope view.
  void switchGun();
  // Degrees; the view's field of view for the current gun (60 without one).
  float fieldOfView() const;

  void awake() override;

  static void describe(Describe<GunHolder>& d);

 private:
  void Shoot() { shoot(); }
  void Zoom() { zoom(); }
  void SwitchGun() { switchGun(); }
  void showCurrent();
  void applyFieldOfView();
};

}  // namespace sv
