/*
 * Keeps a retained element listed in its world's Ui from awake to onDestroy, and computes its
 * pixel box anew on each call, so a moved object or a resized screen shows at once in drawing and
 * hit tests.
 */
#include "platform/ui/Graphic.hpp"

#include <cmath>

#include "platform/core/Register.hpp"
#include "platform/render/Screen.hpp"
#include "platform/ui/Canvas.hpp"
#include "platform/ui/Ui.hpp"

namespace sv {

SV_REGISTER_COMPONENT(Graphic)

void Graphic::describe(Describe<Graphic>& d) {
  d.field("color", &Graphic::color)
      .field("anchor", &Graphic::anchor)
      .field("pivot", &Graphic::pivot)
      .field("size", &Graphic::size)
      .field("raycastTarget", &Graphic::raycastTarget);
}

void Graphic::awake() { Ui::of(world()).add(*this); }
void Graphic::onDestroy() { Ui::of(world()).remove(*this); }

Canvas* Graphic::canvas() const { return gameObject().getComponentInParent<Canvas>(); }

Rect Graphic::screenRect() const {
  const Screen& screen = Screen::of(world());
  const Canvas* cv = canvas();
  // Without a Canvas above it, one unit is one pixel.
  float scale = cv ? cv->scaleFor(screen.height()) : 1.f;
  const Transform& t = transform();
  Vec3 p = t.position(), s = t.lossyScale();
  Vec2 point = anchor * screen.size() + Vec2(p.x, p.y) * scale;
  // A mirrored (negative) scale still gives a positive size. At scale 2, a 100 by 30 element is
  // 200 by 60 pixels.
  Vec2 sz = glm::abs(size * Vec2(s.x, s.y)) * scale;
  Vec2 lo = point - pivot * sz;
  return {lo.x, lo.y, sz.x, sz.y};
}

}  // namespace sv
