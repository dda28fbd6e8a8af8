/*
 * Registers and describes the scene text, and derives its local box from the line height and the
 * text's extent.
 */
#include "platform/ui/TextMesh.hpp"

#include <cmath>

#include "platform/core/Register.hpp"

namespace sv {

SV_REGISTER_COMPONENT(TextMesh)

void TextMesh::describe(Describe<TextMesh>& d) {
  d.field("text", &TextMesh::text)
      .field("color", &TextMesh::color)
      .field("fontSize", &TextMesh::fontSize)
      .field("characterSize", &TextMesh::characterSize)
      .field("lineSpacing", &TextMesh::lineSpacing)
      .field("anchor", &TextMesh::anchor)
      .field("alignment", &TextMesh::alignment);
}

float TextMesh::lineHeight() const {
  float size = fontSize > 0 ? static_cast<float>(fontSize) : 10.f;
  // Font size 20 with character size 0.5 gives a height of 1.
  return std::fabs(characterSize) * size / 10.f;
}

bool TextMesh::localBounds(Bounds& out) const {
  // Empty text has no box, though textExtent would count one line.
  if (text.empty()) return false;
  const auto [lines, longest] = textExtent(text);
  float lh = lineHeight();
  float w = static_cast<float>(longest) * 0.6f * lh;
  // Spacing applies only between lines: two lines of height 1 at spacing 1.5 make 2.5.
  float h = lh + static_cast<float>(lines - 1) * lh * std::fabs(lineSpacing);
  Vec2 a = anchorFraction(anchor);
  // Centre, then half sizes; UpperLeft puts the centre at (w / 2, -h / 2).
  out = {Vec3((0.5f - a.x) * w, (0.5f - a.y) * h, 0.f), Vec3(w * 0.5f, h * 0.5f, 0.f)};
  return true;
}

}  // namespace sv
