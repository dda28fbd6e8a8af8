/*
 * Works out one square in pixels and divides it by the screen's size, then gives the same
 * fractions to the map camera's rect and to this object's position and scale. The work is skipped
 * while the size equals the last one placed, so a percentage changed at run time takes effect at
 * the next resize.
 */
#include "game/level/MapCorner.hpp"

#include <algorithm>

#include "platform/core/Register.hpp"
#include "platform/core/Transform.hpp"
#include "platform/render/Camera.hpp"
#include "platform/render/Screen.hpp"

namespace sv::game {

SV_REGISTER_COMPONENT(MapCorner)

void MapCorner::describe(Describe<MapCorner>& d) {
  d.field("mapCamera", &MapCorner::mapCamera)
      .field("heightPercent", &MapCorner::heightPercent)
      .field("marginPercent", &MapCorner::marginPercent)
      .field("widthLimitPercent", &MapCorner::widthLimitPercent);
}

void MapCorner::lateUpdate() {
  const Screen& screen = Screen::of(world());
  const float w = static_cast<float>(screen.width()), h = static_cast<float>(screen.height());
  if (!(w > 0.f) || !(h > 0.f)) return;
  if (screen.width() == placedWidth_ && screen.height() == placedHeight_) return;
  placedWidth_ = screen.width();
  placedHeight_ = screen.height();
  // Percentages out of range would put the square off the screen or turn it inside out.
  const float side =
      std::min(h * std::clamp(heightPercent, 1.f, 100.f), w * std::clamp(widthLimitPercent, 1.f, 100.f)) * 0.01f;
  const float margin = h * std::clamp(marginPercent, 0.f, 20.f) * 0.01f;
  // At 1920x1080 with the defaults, side is 432 and margin 16.2, so x0 is 1471.8 and y0 631.8.
  const float x0 = std::max(0.f, w - margin - side), y0 = std::max(0.f, h - margin - side);
  if (Camera* cam = mapCamera.get()) cam->rect = Rect{x0 / w, y0 / h, side / w, side / h};
  const Vec3 p = transform().localPosition();
  // The position is the square's centre, hence the half side added to the corner.
  transform().setLocalPosition(Vec3((x0 + side * 0.5f) / w, (y0 + side * 0.5f) / h, p.z));
  transform().setLocalScale(Vec3(side / w, side / h, 1.f));
}

}  // namespace sv::game
