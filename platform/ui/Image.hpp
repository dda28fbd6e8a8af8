#pragma once
// A retained picture element: a texture stretched over its box and tinted by its colour (a
// plain coloured box without a texture). Disabled, it is neither drawn nor tapped.
#include "platform/render/Texture.hpp"
#include "platform/ui/Graphic.hpp"

namespace sv {

class Image final : public Graphic {
  SV_COMPONENT(Image, Graphic)

 public:
  TextureRef texture;  // by name in scene files; may be empty
  bool preserveAspect = false;

  static void describe(Describe<Image>& d);
};

}  // namespace sv
