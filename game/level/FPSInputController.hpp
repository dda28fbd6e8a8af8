#pragma once
// Turns the player's touches into the actions of the player on foot: four touch areas of
// the weapon kit (move, aim, shoot, zoom) are read every frame and forwarded to the kit's
// first-person controller and gun holder on the same object. The level controllers switch
// the whole component off to freeze the player's input, and switch guns when the player is
// hurt.
#include "platform/core/Component.hpp"
#include "platform/core/Object.hpp"
#include "platform/weapons/TouchArea.hpp"

namespace sv {
class FirstPersonController;
class GunHolder;
template <class T>
class Describe;
}  // namespace sv

namespace sv::game {

class FPSInputController : public Behaviour {
  SV_COMPONENT(FPSInputController, Behaviour)

 public:
  // Designer fields.
  TouchArea touchMove;   // the movement stick
  TouchArea touchAim;    // turns the view by dragging
  TouchArea touchShoot;  // the fire button
  TouchArea touchZoom;   // the scope button
  float TouchSensMult = 0.05f;  // aim sensitivity

  // The next gun becomes current, wrapping to the first.
  void SwitchGun();

  void awake() override;
  void update() override;
  void onGui() override;

  static void describe(Describe<FPSInputController>& d);

 private:
  Ref<GunHolder> gunHolder_;
  Ref<FirstPersonController> controller_;
};

}  // namespace sv::game
