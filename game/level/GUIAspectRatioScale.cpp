/*
 * Works in two steps: start derives a scale for a square screen from the texture's proportions,
 * then applyScale corrects it for the real screen. Without a named texture the default scale of
 * 0.1 by 0.1 is used instead.
 */
#include "game/level/GUIAspectRatioScale.hpp"

#include "platform/core/GameObject.hpp"
#include "platform/core/Register.hpp"
#include "platform/render/Screen.hpp"
#include "platform/ui/GUITexture.hpp"

namespace sv::game {

SV_REGISTER_COMPONENT(GUIAspectRatioScale)

void GUIAspectRatioScale::describe(Describe<GUIAspectRatioScale>& d) {
  d.field("sizeBy", &GUIAspectRatioScale::sizeBy).field("sizePercent", &GUIAspectRatioScale::sizePercent);
}

void GUIAspectRatioScale::start() {
  const GUITexture* element = getComponent<GUITexture>();
  if (element && element->texture && !element->texture->name().empty()) {
    const float p = sizePercent * 0.01f;
    // Texture sizes are never below 1, so neither ratio divides by zero.
    const float w = static_cast<float>(element->texture->width());
    const float h = static_cast<float>(element->texture->height());
    // A 200 by 100 texture at 50 percent of the width gives (0.5, 0.25).
    scaleAtRatio1_ = sizeBy == SizeBy::Width ? Vec2(p, p * h / w) : Vec2(p * w / h, p);
  }
  applyScale();
}

void GUIAspectRatioScale::applyScale() {
  const Screen& screen = Screen::of(world());
  const float w = static_cast<float>(screen.width());
  const float h = static_cast<float>(screen.height());
  const Vec2 s = scaleAtRatio1_;
  // On a 1600 by 800 screen that y becomes 0.25 * 1600 / 800 = 0.5, so 800 by 400 pixels, still
  // 2:1.
  transform().setLocalScale(sizeBy == SizeBy::Width ? Vec3(s.x, s.y * w / h, 1.f) : Vec3(s.x * h / w, s.y, 1.f));
}

}  // namespace sv::game
