/*
 * Registers and describes the screen picture, and works out its pixel box from its object's
 * position and scale plus the inset.
 */
#include "platform/ui/GUITexture.hpp"

#include <cmath>

#include "platform/core/Register.hpp"
#include "platform/render/RectField.hpp"
#include "platform/render/Screen.hpp"

namespace sv {

SV_REGISTER_COMPONENT(GUITexture)

void GUITexture::describe(Describe<GUITexture>& d) {
  d.field("texture", &GUITexture::texture).field("color", &GUITexture::color).field("pixelInset", &GUITexture::pixelInset);
}

Rect GUITexture::screenRect() const {
  Vec2 screen = Screen::of(world()).size();
  Vec3 s = transform().lossyScale();
  Vec2 p = screenPoint();
  float w = std::fabs(s.x) * screen.x, h = std::fabs(s.y) * screen.y;
  float rw = w + pixelInset.width, rh = h + pixelInset.height;
  // The inset shifts the box from its centred corner: with scale 0, point (400, 300) and inset
  // (-50, -20, 100, 40) the box is (350, 280, 100, 40). A negative size becomes 0.
  return {p.x - w * 0.5f + pixelInset.x, p.y - h * 0.5f + pixelInset.y, rw > 0.f ? rw : 0.f, rh > 0.f ? rh : 0.f};
}

}  // namespace sv
