#pragma once
// A flat picture in the scene (a needle, a glow, a map marker): a quad of `size` world
// units in the object's x/y plane, facing -z, centred on the object, tinted by `color`
// over its material.
#include "platform/math/Color.hpp"
#include "platform/math/Vector.hpp"
#include "platform/render/Renderer.hpp"
#include "platform/render/Texture.hpp"

namespace sv {

class SpriteRenderer final : public Renderer {
  SV_COMPONENT(SpriteRenderer, Renderer)

 public:
  TextureRef sprite;         // by name in scene files; may be empty (a plain tinted quad)
  Color color = Color::white();
  Vec2 size{1.f, 1.f};       // world units before the object's scale
  bool flipX = false, flipY = false;
  int sortingOrder = 0;      // higher draws over lower among sprites

  bool localBounds(Bounds& out) const override;

  static void describe(Describe<SpriteRenderer>& d);
};

}  // namespace sv
