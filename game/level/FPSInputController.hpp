#pragma once
// Turns the player's touches and the input model's actions into the actions of the player
// on foot: four touch areas of the weapon kit (move, aim, shoot, zoom) and the actions bound
// to keys, mouse and game controller (MoveX/Y, LookX/Y, Fire, Zoom, ZoomScale, HoldBreath,
// SwitchGun, Jump) are read every frame and forwarded to the kit's first-person controller
// and gun holder on the same object. The level controllers switch the whole component off
// to freeze the player's input, and switch guns when the player is hurt.
#include <cstdint>

#include "platform/core/Component.hpp"
#include "platform/core/Name.hpp"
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
  // Degrees per pixel of mouse travel in the normal view; the scope divides it by its
  // magnification, so a pixel moves the picture by the same amount at every zoom.
  float MouseSensMult = 0.125f;

  // The next gun becomes current, wrapping to the first.
  void SwitchGun();

  void awake() override;
  void onEnable() override;
  void update() override;
  void onGui() override;

  static void describe(Describe<FPSInputController>& d);

 private:
  Ref<GunHolder> gunHolder_;
  Ref<FirstPersonController> controller_;
  // The frame this component was last switched on: a key that switched it on (leaving the
  // car with Q) is not also a press for the player on foot.
  std::uint64_t enabledFrame_ = ~std::uint64_t{0};
  Name moveX_, moveY_, lookX_, lookY_, fire_, zoom_, zoomScale_, holdBreath_, switchGun_, jump_;
};

}  // namespace sv::game
