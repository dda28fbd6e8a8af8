/*
 * Registers the sprite's fields for scene files and gives its quad a flat local box.
 */
#include "platform/render/SpriteRenderer.hpp"

#include <cmath>

#include "platform/core/Register.hpp"

namespace sv {

SV_REGISTER_COMPONENT(SpriteRenderer)

void SpriteRenderer::describe(Describe<SpriteRenderer>& d) {
  d.field("sprite", &SpriteRenderer::sprite)
      .field("color", &SpriteRenderer::color)
      .field("size", &SpriteRenderer::size)
      .field("flipX", &SpriteRenderer::flipX)
      .field("flipY", &SpriteRenderer::flipY)
      .field("sortingOrder", &SpriteRenderer::sortingOrder);
}

bool SpriteRenderer::localBounds(Bounds& out) const {
  // Extents are half sizes, and fabs keeps them from going negative: size (-2, 1) gives (1, 0.5,
  // 0).
  out = {Vec3(0.f), Vec3(std::fabs(size.x) * 0.5f, std::fabs(size.y) * 0.5f, 0.f)};
  return true;
}

}  // namespace sv
