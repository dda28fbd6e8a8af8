/*
 * Polls touch areas and input actions each frame and passes them to the first-person controller
 * and gun holder looked up in awake. Either of the two may be missing, and its half of update is
 * then skipped. Touch and action input are merged: look and walk vectors are summed, while fire
 * and zoom accept either source. onEnable records the frame number, from which update tells
 * whether it was switched on in this very frame.
 */
#include "game/level/FPSInputController.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/Register.hpp"
#include "platform/core/World.hpp"
#include "platform/input/Input.hpp"
#include "platform/weapons/FirstPersonController.hpp"
#include "platform/weapons/GunHolder.hpp"

namespace sv::game {

SV_REGISTER_COMPONENT(FPSInputController)

void FPSInputController::describe(Describe<FPSInputController>& d) {
  d.field("touchMove", &FPSInputController::touchMove)
      .field("touchAim", &FPSInputController::touchAim)
      .field("touchShoot", &FPSInputController::touchShoot)
      .field("touchZoom", &FPSInputController::touchZoom)
      .field("TouchSensMult", &FPSInputController::TouchSensMult)
      .field("MouseSensMult", &FPSInputController::MouseSensMult)
      .method("SwitchGun", &FPSInputController::SwitchGun);
}

void FPSInputController::awake() {
  controller_ = getComponent<FirstPersonController>();
  gunHolder_ = getComponent<GunHolder>();
  moveX_ = Name(action::MoveX);
  moveY_ = Name(action::MoveY);
  lookX_ = Name(action::LookX);
  lookY_ = Name(action::LookY);
  fire_ = Name(action::Fire);
  zoom_ = Name(action::Zoom);
  zoomScale_ = Name(action::ZoomScale);
  holdBreath_ = Name(action::HoldBreath);
  switchGun_ = Name(action::SwitchGun);
  jump_ = Name(action::Jump);
}

void FPSInputController::onEnable() { enabledFrame_ = time().frameCount; }

void FPSInputController::SwitchGun() {
  if (GunHolder* holder = gunHolder_.get()) holder->switchGun();
}

void FPSInputController::update() {
  World& w = world();
  Input& in = w.service<Input>();
  // The mouse turns this player's view: a window holds the pointer for it.
  in.claimPointer();
  const bool freshlyOn = time().frameCount == enabledFrame_;
  GunHolder* holder = gunHolder_.get();
  const Vec2 drag = touchAim.direction(w, true);
  const Vec2 stick = touchMove.direction(w, false);
  if (FirstPersonController* fps = controller_.get()) {
    // Screen y grows upwards while the view's pitch grows downwards.
    const Vec2 look(in.action(lookX_).value, in.action(lookY_).value);
    const float scoped = holder ? holder->lookScale() : 1.f;
    // Only the action part is scaled by the scope: with lookScale 0.25, a look value of 8 turns
    // the view by 8 * 0.125 * 0.25 = 0.25, while a touch drag keeps its full rate.
    fps->aim(Vec2(drag.x, -drag.y) * TouchSensMult + Vec2(look.x, -look.y) * (MouseSensMult * scoped));
    const Vec2 walk = stick + Vec2(in.action(moveX_).value, in.action(moveY_).value);
    fps->move(Vec3(walk.x, 0.f, walk.y));
    fps->setJump(in.action(jump_).held);
  }
  if (holder) {
    if (touchShoot.pressed(w) || in.action(fire_).held) holder->shoot();
    if (touchZoom.released(w) || (in.action(zoom_).down && !freshlyOn)) holder->zoom();
    // Wheel notches, rounded; a stick or a pair of keys steps once per press.
    const ActionState& scale = in.action(zoomScale_);
    // NaN also compares unequal to 0, so the finite test is what keeps it from reaching lround,
    // whose result would be unspecified.
    if (scale.value != 0.f && std::isfinite(scale.value)) {
      const float notches = std::clamp(scale.value, -8.f, 8.f);
      // 0.4 rounds to 0 and steps nothing, -1.5 rounds to -2, and 20 has been clamped to 8.
      const int steps = static_cast<int>(std::lround(notches));
      // A held key keeps its value non-zero frame after frame, so without this test it would step
      // the zoom on every one of them.
      if (steps != 0 && (scale.down || in.scrollDelta() != 0.f)) holder->stepZoom(steps);
    }
    holder->holdBreath(in.action(holdBreath_).held);
    if (in.action(switchGun_).down && !freshlyOn) SwitchGun();
  }
}

void FPSInputController::onGui() {
  World& w = world();
  touchMove.draw(w);
  touchAim.draw(w);
  touchShoot.draw(w);
  touchZoom.draw(w);
}

}  // namespace sv::game
