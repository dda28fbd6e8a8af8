#include "game/level/FPSInputController.hpp"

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
      .method("SwitchGun", &FPSInputController::SwitchGun);
}

void FPSInputController::awake() {
  controller_ = getComponent<FirstPersonController>();
  gunHolder_ = getComponent<GunHolder>();
}

void FPSInputController::SwitchGun() {
  if (GunHolder* holder = gunHolder_.get()) holder->switchGun();
}

void FPSInputController::update() {
  World& w = world();
  const Vec2 drag = touchAim.direction(w, true);
  const Vec2 stick = touchMove.direction(w, false);
  if (FirstPersonController* fps = controller_.get()) {
    // Screen y grows upwards while the view's pitch grows downwards.
    fps->aim(Vec2(drag.x, -drag.y) * TouchSensMult);
    fps->move(Vec3(stick.x, 0.f, stick.y));
    fps->jump = w.service<Input>().getButton("Jump");
  }
  if (GunHolder* holder = gunHolder_.get()) {
    if (touchShoot.pressed(w)) holder->shoot();
    if (touchZoom.released(w)) holder->zoom();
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
