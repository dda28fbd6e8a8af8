/*
 * Registers and describes the screen text, and estimates its pixel box from character and line
 * counts, not from a real font.
 */
#include "platform/ui/GUIText.hpp"

#include <algorithm>

#include "platform/core/Register.hpp"

namespace sv {

SV_REGISTER_COMPONENT(GUIText)

void GUIText::describe(Describe<GUIText>& d) {
  d.field("text", &GUIText::text)
      .field("color", &GUIText::color)
      .field("fontSize", &GUIText::fontSize)
      .field("anchor", &GUIText::anchor)
      .field("alignment", &GUIText::alignment)
      .field("pixelOffset", &GUIText::pixelOffset);
}

Rect GUIText::screenRect() const {
  const auto [lines, longest] = textExtent(text);
  // A negative font size counts as 0, so the box can't get a negative size.
  float fs = static_cast<float>(std::max(fontSize, 0));
  float w = static_cast<float>(longest) * 0.6f * fs, h = static_cast<float>(lines) * 1.2f * fs;
  Vec2 p = screenPoint() + pixelOffset;
  Vec2 a = anchorFraction(anchor);
  // UpperRight has the fractions (1, 1), so the box lies left of and below the point.
  return {p.x - a.x * w, p.y - a.y * h, w, h};
}

}  // namespace sv
