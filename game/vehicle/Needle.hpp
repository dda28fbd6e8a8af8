#pragma once
// The needle of a dashboard gauge: the angle for a reading, and the turn of the needle's
// object about the screen axis.
#include <cmath>

#include "platform/core/Transform.hpp"

namespace sv::game {

// Degrees: minAngle at 0, maxAngle at |value| >= top, linear between. A gauge without a
// range (top 0 or less) shows minAngle at rest and maxAngle for any other reading, and a
// reading that is not a number counts as rest, so the needle never turns by NaN. The span
// is taken in float: the two designer angles are ints and their difference may not fit.
inline float needleAngle(float value, float top, int minAngle, int maxAngle) {
  float t = 0.f;
  const float v = std::fabs(value);
  if (!(top > 0.f))
    t = v > 0.f ? 1.f : 0.f;
  else if (v > 0.f)  // false for NaN
    t = v >= top ? 1.f : v / top;
  const float lo = static_cast<float>(minAngle);
  return lo + (static_cast<float>(maxAngle) - lo) * t;
}

// The needle turns clockwise with the reading: -angle about z, no x or y rotation.
inline void turnNeedle(Transform& needle, float angle) { needle.setLocalRotation(Quat::euler(0.f, 0.f, -angle)); }

}  // namespace sv::game
