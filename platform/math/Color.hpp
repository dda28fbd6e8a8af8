/*
 * Color does the mixing and stores its components exactly as given, so values outside [0, 1]
 * survive until Color32::from clamps them. Bytes turned into a Color and back come out the same,
 * while a Color sent through Color32 keeps only the nearest of 256 levels.
 */
#pragma once
// Colours: a float form (components in [0, 1]) and an 8-bit form, convertible both ways.
#include <cstdint>

#include "platform/math/Scalar.hpp"

namespace sv {

struct Color32;

struct Color {
  float r = 0.f, g = 0.f, b = 0.f, a = 1.f;

  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1.f) : r(r_), g(g_), b(b_), a(a_) {}

  static constexpr Color white() { return {1.f, 1.f, 1.f, 1.f}; }
  static constexpr Color black() { return {0.f, 0.f, 0.f, 1.f}; }
  static constexpr Color clear() { return {0.f, 0.f, 0.f, 0.f}; }
  static constexpr Color red() { return {1.f, 0.f, 0.f, 1.f}; }
  static constexpr Color green() { return {0.f, 1.f, 0.f, 1.f}; }
  static constexpr Color blue() { return {0.f, 0.f, 1.f, 1.f}; }
  static constexpr Color yellow() { return {1.f, 0.92f, 0.016f, 1.f}; }
  static constexpr Color gray() { return {0.5f, 0.5f, 0.5f, 1.f}; }

  // Alpha is mixed like the other components, with no weighting of the colours by it.
  static constexpr Color lerp(Color x, Color y, float t) {
    t = clamp01(t);
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
  }

  constexpr bool operator==(const Color&) const = default;
};

struct Color32 {
  std::uint8_t r = 0, g = 0, b = 0, a = 255;

  constexpr Color32() = default;
  constexpr Color32(std::uint8_t r_, std::uint8_t g_, std::uint8_t b_, std::uint8_t a_ = 255)
      : r(r_), g(g_), b(b_), a(a_) {}

  // Each component is clamped to [0, 1] and rounded to the nearest step.
  static Color32 from(Color c) {
    // Clamping first keeps the result within a byte: 0.5 gives 127.5 and so 128, and 1.2 gives 255
    // instead of wrapping. NaN passes through the clamp, and roundHalfUp turns it into 0.
    auto q = [](float v) { return static_cast<std::uint8_t>(roundHalfUp(clamp01(v) * 255.0)); };
    return {q(c.r), q(c.g), q(c.b), q(c.a)};
  }
  constexpr Color toColor() const { return {r / 255.f, g / 255.f, b / 255.f, a / 255.f}; }

  constexpr bool operator==(const Color32&) const = default;
};

}  // namespace sv
