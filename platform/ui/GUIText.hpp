#pragma once
// A text placed on the screen (see ScreenElement). `anchor` says which point of the text
// sits on the element's point, moved by `pixelOffset`. Its box, for taps, is estimated: a
// line is fontSize × 1.2 pixels high and a character 0.6 × fontSize wide.
#include <string>

#include "platform/math/Color.hpp"
#include "platform/ui/ScreenElement.hpp"
#include "platform/ui/TextAnchor.hpp"

namespace sv {

class GUIText final : public ScreenElement {
  SV_COMPONENT(GUIText, ScreenElement)

 public:
  std::string text;
  Color color = Color::white();
  int fontSize = 16;  // pixels
  TextAnchor anchor = TextAnchor::UpperLeft;
  TextAnchor alignment = TextAnchor::UpperLeft;
  Vec2 pixelOffset{0.f, 0.f};

  Rect screenRect() const override;

  static void describe(Describe<GUIText>& d);
};

}  // namespace sv
