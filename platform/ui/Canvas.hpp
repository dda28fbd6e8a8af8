#pragma once
// The root of a retained interface layer. Its children's positions and sizes are in
// interface units: with a `referenceHeight` the screen is that many units high whatever its
// pixels (the layout scales with the screen), with 0 one unit is one pixel.
#include "platform/core/Component.hpp"

namespace sv {

template <class T>
class Describe;

class Canvas final : public Behaviour {
  SV_COMPONENT(Canvas, Behaviour)

 public:
  float referenceHeight = 0.f;
  int sortingOrder = 0;  // layers of higher order draw over (and take taps before) lower ones

  // Pixels per interface unit on a screen this many pixels high.
  float scaleFor(int screenHeight) const {
    return referenceHeight > 0.f ? static_cast<float>(screenHeight) / referenceHeight : 1.f;
  }

  static void describe(Describe<Canvas>& d);
};

}  // namespace sv
