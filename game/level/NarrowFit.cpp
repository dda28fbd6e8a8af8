#include "game/level/NarrowFit.hpp"

#include <cmath>

#include "platform/core/GameObject.hpp"
#include "platform/core/Register.hpp"
#include "platform/core/Transform.hpp"
#include "platform/render/Screen.hpp"
#include "platform/ui/Canvas.hpp"

namespace sv::game {

SV_REGISTER_COMPONENT(NarrowFit)

void NarrowFit::describe(Describe<NarrowFit>& d) {
  d.field("minWidth", &NarrowFit::minWidth).field("offset", &NarrowFit::offset).field("scale", &NarrowFit::scale);
}

void NarrowFit::lateUpdate() {
  const Screen& screen = Screen::of(world());
  if (screen.width() <= 0 || screen.height() <= 0) return;
  const Canvas* canvas = gameObject().getComponentInParent<Canvas>();
  const float units = canvas ? canvas->scaleFor(screen.height()) : static_cast<float>(screen.height()) / 720.f;
  const bool narrow = static_cast<float>(screen.width()) < minWidth * units;
  if (narrow == fitted_) return;
  // Moving and scaling by the fit and back, rather than to stored values, keeps what else
  // moved the object meanwhile. A scale of 0, below or not a number would make the object
  // vanish or turn it inside out, and could not be undone, so it counts as 1.
  const float s = std::isfinite(scale) && scale > 0.f ? scale : 1.f;
  const Vec3 p = transform().localPosition();
  const Vec2 d = narrow ? offset : -offset;
  transform().setLocalPosition(Vec3(p.x + d.x, p.y + d.y, p.z));
  const float k = narrow ? s : 1.f / applied_;
  const Vec3 ls = transform().localScale();
  transform().setLocalScale(Vec3(ls.x * k, ls.y * k, ls.z));
  applied_ = narrow ? s : 1.f;
  fitted_ = narrow;
}

}  // namespace sv::game
