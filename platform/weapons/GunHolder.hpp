#pragma once
// The guns the player carries. One is current and shown, the others are hidden; shooting
// and zooming go to the current gun, and switching moves on to the next, wrapping round.
//
// In scope view the aim sways gently; holding breath steadies it for breathSeconds, after
// which the breath is out and comes back over breathRecoverySeconds before it can be held
// again. The sway and each shot's recoil turn the view of the first-person controller on
// the same object, so the shots follow what the player sees.
#include <vector>

#include "platform/core/Component.hpp"

namespace sv {

template <class T>
class Describe;
class Gun;
class FirstPersonController;

class GunHolder : public Behaviour {
  SV_COMPONENT(GunHolder, Behaviour)

 public:
  // Designer fields. guns empty: every gun among the holder's children, in child order.
  std::vector<Ref<Gun>> guns;
  int currentIndex = 0;
  // The camera object whose field of view follows the current gun's zoom; empty: the first
  // camera among the holder's children.
  Ref<GameObject> view;
  float swayDegrees = 0.5f;           // the scoped view's sway, at full magnification's step
  float breathSeconds = 4.f;          // how long a held breath steadies the aim
  float breathRecoverySeconds = 3.f;  // from out of breath to a full breath
  float recoilReturn = 1.f;           // share of each recoil the view comes back by itself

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
  // Steps the current gun's scope magnification (wheel notches; positive: closer).
  void stepZoom(int steps);
  // Factor for look sensitivity: smaller as the scope brings things nearer (1 unzoomed).
  float lookScale() const;
  // Held every frame the player keeps breath (the key held); released, the breath recovers.
  void holdBreath(bool held) { breathHeld = held; }
  // The breath left, 0..1; out of breath until it is full again.
  float breathLeft() const { return breath; }
  bool isOutOfBreath() const { return outOfBreath; }
  bool isSteady() const;

  void awake() override;
  void update() override;

  static void describe(Describe<GunHolder>& d);

 private:
  void Shoot() { shoot(); }
  void Zoom() { zoom(); }
  void SwitchGun() { switchGun(); }
  void showCurrent();
  void applyFieldOfView();
  void StepZoom(int steps) { stepZoom(steps); }

  FirstPersonController* controller() const;
  mutable Ref<FirstPersonController> controller_;
  float breath = 1.f;
  bool breathHeld = false, outOfBreath = false;
  float swayTime_ = 0.f, swayAmount_ = 0.f;
  Vec2 sway_{0.f};          // the sway's current offset of the view, degrees
  float recoilLeft_ = 0.f;  // degrees the view still comes back down by
};

}  // namespace sv
