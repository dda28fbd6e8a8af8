/*
 * Passes shooting and zooming to the current gun and moves the aim for breath, sway and recoil.
 * update() gathers sway and recoil into one turn per frame for the controller's aim(), which adds
 * it to the present view, so both are given as changes, not as offsets. Whatever changes the
 * current gun or its zoom here ends in applyFieldOfView(), as update() does not refresh the
 * camera.
 */
#include "platform/weapons/GunHolder.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/Register.hpp"
#include "platform/core/World.hpp"
#include "platform/render/Camera.hpp"
#include "platform/weapons/FirstPersonController.hpp"
#include "platform/weapons/Gun.hpp"

namespace sv {

SV_REGISTER_COMPONENT(GunHolder)

void GunHolder::describe(Describe<GunHolder>& d) {
  d.field("guns", &GunHolder::guns)
      .field("currentIndex", &GunHolder::currentIndex)
      .field("view", &GunHolder::view)
      .field("swayDegrees", &GunHolder::swayDegrees)
      .field("breathSeconds", &GunHolder::breathSeconds)
      .field("breathRecoverySeconds", &GunHolder::breathRecoverySeconds)
      .field("recoilReturn", &GunHolder::recoilReturn)
      .state("breath", &GunHolder::breath)
      .state("breathHeld", &GunHolder::breathHeld)
      .state("outOfBreath", &GunHolder::outOfBreath)
      .method("Shoot", &GunHolder::Shoot)
      .method("Zoom", &GunHolder::Zoom)
      .method("SwitchGun", &GunHolder::SwitchGun)
      .method("StepZoom", &GunHolder::StepZoom);
}

FirstPersonController* GunHolder::controller() const {
  if (FirstPersonController* c = controller_.get()) return c;
  controller_ = getComponent<FirstPersonController>();
  return controller_.get();
}

void GunHolder::stepZoom(int steps) {
  if (Gun* g = current(); g && g->stepZoom(steps)) applyFieldOfView();
}

float GunHolder::lookScale() const {
  Gun* g = current();
  float m = g ? g->magnification() : 1.f;
  // A magnification of 3.27 gives about 0.31; values of 1 or less, or not finite, leave the
  // sensitivity unchanged.
  return m > 1.f && std::isfinite(m) ? 1.f / m : 1.f;
}

bool GunHolder::isSteady() const { return breathHeld && !outOfBreath; }

void GunHolder::update() {
  const float dt = time().deltaTime;
  if (!(dt > 0.f)) return;
  Gun* g = current();
  const bool scoped = g && g->zoomed();
  // Breath runs from 0 to 1, so 4 seconds mean 0.25 a second; a zero or invalid time empties or
  // fills it practically at once.
  auto rate = [](float seconds) { return std::isfinite(seconds) && seconds > 0.f ? 1.f / seconds : 1e6f; };
  // Once breath is empty, outOfBreath blocks steadying until it is full again, even with the key
  // held, so the aim cannot flicker between the two states near zero.
  if (scoped && isSteady()) {
    breath -= dt * rate(breathSeconds);
    if (breath <= 0.f) {
      breath = 0.f;
      outOfBreath = true;
    }
  } else {
    breath += dt * rate(breathRecoverySeconds);
    if (breath >= 1.f) {
      breath = 1.f;
      outOfBreath = false;
    }
  }

  FirstPersonController* fps = controller();
  Vec2 turn{0.f};
  // Sway: a slow figure the aim drifts along, larger out of breath and nearly still while the
  // breath is held. Its size eases between these, so steadying never jerks the view.
  float wanted = 0.f;
  if (scoped && std::isfinite(swayDegrees)) wanted = swayDegrees * (isSteady() ? 0.08f : outOfBreath ? 1.6f : 1.f);
  swayAmount_ += (wanted - swayAmount_) * std::min(1.f, dt * 4.f);
  // The wrap keeps the float small and precise without a jump: 1000 pi times 0.9 or 1.7 is a whole
  // number of full turns, so both sines carry on unbroken.
  swayTime_ = std::fmod(swayTime_ + dt, 1000.f * 3.14159265f);
  const Vec2 sway = swayAmount_ * Vec2(std::sin(swayTime_ * 0.9f), 0.6f * std::sin(swayTime_ * 1.7f + 0.5f));
  // Adding the whole offset each frame would make the view run away.
  turn += sway - sway_;
  sway_ = sway;

  // Recoil: up at once (negative pitch), then part of the way back down.
  if (const float r = g ? g->takeRecoil() : 0.f; r != 0.f) {
    turn.y -= r;
    recoilLeft_ += r * std::clamp(recoilReturn, 0.f, 1.f);
  }
  if (recoilLeft_ > 0.f) {
    // The return slows towards its end: 3 degrees left and a dt of 0.02 give 0.48. Below 0.25
    // degrees the floor of 2 degrees a second takes over so that it finishes, and the outer min
    // stops it overshooting.
    const float back = std::min(recoilLeft_, std::max(recoilLeft_ * 8.f, 2.f) * dt);
    turn.y += back;
    recoilLeft_ -= back;
  }
  if (fps && turn != Vec2(0.f)) fps->aim(turn);
}

void GunHolder::awake() {
  if (guns.empty())
    for (Gun* g : gameObject().getComponentsInChildren<Gun>(true)) guns.emplace_back(g);
  int n = static_cast<int>(guns.size());
  // The index is put right before showCurrent(), which would switch no gun on for an index outside
  // the list.
  if (currentIndex < 0 || currentIndex >= n) currentIndex = 0;
  showCurrent();
  applyFieldOfView();
}

Gun* GunHolder::current() const {
  if (currentIndex < 0 || currentIndex >= static_cast<int>(guns.size())) return nullptr;
  return guns[static_cast<std::size_t>(currentIndex)].get();
}

bool GunHolder::shoot() {
  Gun* g = current();
  return g && g->shoot();
}

void GunHolder::zoom() {
  if (Gun* g = current()) {
    g->setZoom(!g->zoomed());
    applyFieldOfView();
  }
}

void GunHolder::switchGun() {
  int n = static_cast<int>(guns.size());
  if (n <= 1) return;
  if (Gun* g = current()) {
    g->setZoom(false);
    // Recoil not yet taken is dropped, or it would kick the view when this gun comes round again.
    g->takeRecoil();
  }
  currentIndex = (currentIndex + 1) % n;
  showCurrent();
  applyFieldOfView();
}

float GunHolder::fieldOfView() const {
  Gun* g = current();
  return g ? g->currentFieldOfView() : 60.f;
}

void GunHolder::showCurrent() {
  for (std::size_t i = 0; i < guns.size(); ++i) {
    Gun* g = guns[i].get();
    if (!g) continue;
    // A gun on the holder's own object (or above it) cannot be hidden without hiding the
    // holder; only guns on objects of their own are shown and hidden.
    if (transform().isChildOf(g->transform())) continue;
    g->gameObject().setActive(static_cast<int>(i) == currentIndex);
  }
}

void GunHolder::applyFieldOfView() {
  GameObject* v = view.get();
  // A view object without a Camera is not replaced by a child's camera; the field of view then
  // stays as it is.
  Camera* cam = v ? v->getComponent<Camera>() : gameObject().getComponentInChildren<Camera>(true);
  if (cam) cam->fieldOfView = fieldOfView();
}

}  // namespace sv
