#include "platform/weapons/GunHolder.hpp"

#include "platform/core/Register.hpp"
#include "platform/render/Camera.hpp"
#include "platform/weapons/Gun.hpp"

namespace sv {

SV_REGISTER_COMPONENT(GunHolder)

void GunHolder::describe(Describe<GunHolder>& d) {
  d.field("guns", &GunHolder::guns)
      .field("currentIndex", &GunHolder::currentIndex)
      .field("view", &GunHolder::view)
      .method("Shoot", &GunHolder::Shoot)
      .method("Zoom", &GunHolder::Zoom)
      .method("SwitchGun", &GunHolder::SwitchGun);
}

void GunHolder::awake() {
  if (guns.empty())
    for (Gun* g : gameObject().getComponentsInChildren<Gun>(true)) guns.emplace_back(g);
  int n = static_cast<int>(guns.size());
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
  if (Gun* g = current()) g->setZoom(false);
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
  Camera* cam = v ? v->getComponent<Camera>() : gameObject().getComponentInChildren<Camera>(true);
  if (cam) cam->fieldOfView = fieldOfView();
}

}  // namespace sv
