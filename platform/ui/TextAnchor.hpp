#pragma once
// Where a text sits against its box or point, shared by every text of the interface.
#include <cstdint>

#include "platform/core/Fields.hpp"
#include "platform/math/Vector.hpp"

namespace sv {

enum class TextAnchor : std::uint8_t {
  UpperLeft, UpperCenter, UpperRight,
  MiddleLeft, MiddleCenter, MiddleRight,
  LowerLeft, LowerCenter, LowerRight,
};

// The anchor as fractions of a box from its bottom-left corner: UpperLeft is (0, 1),
// MiddleCenter (0.5, 0.5), LowerRight (1, 0).
inline Vec2 anchorFraction(TextAnchor a) {
  int i = static_cast<int>(a);
  return {static_cast<float>(i % 3) * 0.5f, 1.f - static_cast<float>(i / 3) * 0.5f};
}

}  // namespace sv

SV_ENUM_NAMES(sv::TextAnchor, "UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter", "MiddleRight",
              "LowerLeft", "LowerCenter", "LowerRight");
