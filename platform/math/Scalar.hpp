#pragma once
// Scalar helpers: clamps, interpolation, and the two rounding rules the game uses.
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>

namespace sv {

// The engine's one pi (in float, as its maths is); double code uses std::numbers::pi.
inline constexpr float kPi = std::numbers::pi_v<float>;
inline constexpr float kDeg2Rad = kPi / 180.f;
inline constexpr float kRad2Deg = 180.f / kPi;

template <class T>
constexpr T clamp(T v, T lo, T hi) { return v < lo ? lo : (v > hi ? hi : v); }
constexpr float clamp01(float v) { return clamp(v, 0.f, 1.f); }

// Linear interpolation with the fraction clamped to [0, 1].
constexpr float lerp(float a, float b, float t) { return a + (b - a) * clamp01(t); }
constexpr float lerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
inline float inverseLerp(float a, float b, float v) { return a == b ? 0.f : clamp01((v - a) / (b - a)); }

// Moves current toward target by at most maxDelta, never past it.
inline float moveTowards(float current, float target, float maxDelta) {
  if (std::fabs(target - current) <= maxDelta) return target;
  return current + (target > current ? maxDelta : -maxDelta);
}

// Wraps an angle difference into (-180, 180].
inline float deltaAngle(float from, float to) {
  float d = std::fmod(to - from, 360.f);
  if (d > 180.f) d -= 360.f;
  if (d <= -180.f) d += 360.f;
  return d;
}

// Nearest integer, halves to the even neighbour (2.5 -> 2, 3.5 -> 4); saturates at the
// limits of int and maps NaN to 0 instead of invoking undefined conversion.
inline int roundHalfEven(double v) {
  if (std::isnan(v)) return 0;
  double r = std::nearbyint(v);  // default rounding mode is to nearest, ties to even
  if (r >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
  if (r <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
  return static_cast<int>(r);
}

// Nearest integer, halves upwards (2.5 -> 3, -2.5 -> -2), saturating like roundHalfEven.
inline int roundHalfUp(double v) {
  if (std::isnan(v)) return 0;
  // floor(v + 0.5) would round 0.49999999999999994 up, since the sum itself rounds to 1.
  double f = std::floor(v);
  double r = v - f >= 0.5 ? f + 1.0 : f;
  if (r >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
  if (r <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
  return static_cast<int>(r);
}

}  // namespace sv
