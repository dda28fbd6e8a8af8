#pragma once
// Vectors in the engine's conventions: left-handed, y up, z forward. The storage types are
// GLM's; the helpers below give the operations the game names (move-towards that never
// overshoots, zero-safe normalisation).
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <glm/geometric.hpp>

#include <cmath>

namespace sv {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;

namespace vec3 {
inline constexpr Vec3 zero{0.f, 0.f, 0.f};
inline constexpr Vec3 one{1.f, 1.f, 1.f};
inline constexpr Vec3 up{0.f, 1.f, 0.f};
inline constexpr Vec3 down{0.f, -1.f, 0.f};
inline constexpr Vec3 forward{0.f, 0.f, 1.f};
inline constexpr Vec3 back{0.f, 0.f, -1.f};
inline constexpr Vec3 right{1.f, 0.f, 0.f};
inline constexpr Vec3 left{-1.f, 0.f, 0.f};
}  // namespace vec3

inline float sqrLength(Vec3 v) { return glm::dot(v, v); }
inline float sqrLength(Vec2 v) { return glm::dot(v, v); }
inline float length(Vec3 v) { return glm::length(v); }
inline float distance(Vec3 a, Vec3 b) { return glm::length(b - a); }

// Unit vector along v, or zero when v is too short to have a direction (never NaN).
inline Vec3 normalized(Vec3 v) {
  float len = glm::length(v);
  return len > 1e-5f ? v / len : Vec3(0.f);
}
inline Vec2 normalized(Vec2 v) {
  float len = glm::length(v);
  return len > 1e-5f ? v / len : Vec2(0.f);
}

// Moves from current toward target by at most maxDelta; lands exactly on target instead of
// passing it.
inline Vec3 moveTowards(Vec3 current, Vec3 target, float maxDelta) {
  Vec3 d = target - current;
  float sq = glm::dot(d, d);
  if (sq == 0.f || (maxDelta >= 0.f && sq <= maxDelta * maxDelta)) return target;
  return current + d / std::sqrt(sq) * maxDelta;
}

inline Vec3 lerp(Vec3 a, Vec3 b, float t) {
  t = t < 0.f ? 0.f : (t > 1.f ? 1.f : t);
  return a + (b - a) * t;
}

inline bool isFinite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace sv
