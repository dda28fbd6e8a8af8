#pragma once
// Text in the scene (a floating label above a gate): drawn in the object's x/y plane,
// facing -z, in its colour over the renderer's material. A line is characterSize ×
// fontSize / 10 world units high (font size 0 counts as 10) and a character 0.6 of that
// wide, which is also the box that visibility is computed from.
#include <string>

#include "platform/math/Color.hpp"
#include "platform/render/Renderer.hpp"
#include "platform/ui/TextAnchor.hpp"

namespace sv {

class TextMesh final : public Renderer {
  SV_COMPONENT(TextMesh, Renderer)

 public:
  std::string text;
  Color color = Color::white();
  int fontSize = 0;
  float characterSize = 1.f;
  float lineSpacing = 1.f;
  TextAnchor anchor = TextAnchor::UpperLeft;     // which point of the text sits on the object
  TextAnchor alignment = TextAnchor::UpperLeft;  // left, centre or right lines

  float lineHeight() const;
  bool localBounds(Bounds& out) const override;

  static void describe(Describe<TextMesh>& d);
};

}  // namespace sv
