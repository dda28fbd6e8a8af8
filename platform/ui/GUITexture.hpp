#pragma once
// A picture placed on the screen (see ScreenElement), sized in screen fractions: its
// object's x and y scale are fractions of the screen width and height, centred on its
// point, and `pixelInset` moves and grows that box by pixels.
#include "platform/math/Color.hpp"
#include "platform/render/Texture.hpp"
#include "platform/ui/ScreenElement.hpp"

namespace sv {

class GUITexture final : public ScreenElement {
  SV_COMPONENT(GUITexture, ScreenElement)

 public:
  TextureRef texture;  // by name in scene files; may be empty
  Color color = Color::white();
  Rect pixelInset{0.f, 0.f, 0.f, 0.f};

  Rect screenRect() const override;

  static void describe(Describe<GUITexture>& d);
};

}  // namespace sv
