#pragma once
// Sizes the screen texture element of its object to a share of the screen's width or height,
// keeping the texture's proportions whatever the screen's shape. Applied once, on the first
// frame; a later change of the screen does not rescale it.
#include "platform/core/Component.hpp"
#include "platform/core/EnumNames.hpp"
#include "platform/math/Vector.hpp"

namespace sv {
template <class T>
class Describe;
}

namespace sv::game {

enum class SizeBy { Width = 0, Height = 1 };

class GUIAspectRatioScale : public Behaviour {
  SV_COMPONENT(GUIAspectRatioScale, Behaviour)

 public:
  // Designer fields.
  SizeBy sizeBy = SizeBy::Width;
  float sizePercent = 0.f;  // percent of the dimension sizeBy names

  // The scale the element would have on a square screen.
  Vec2 scaleAtRatio1() const { return scaleAtRatio1_; }

  void start() override;

  static void describe(Describe<GUIAspectRatioScale>& d);

 private:
  void applyScale();

  Vec2 scaleAtRatio1_{0.1f, 0.1f};
};

}  // namespace sv::game

SV_ENUM_NAMES(sv::game::SizeBy, "Width", "Height");
