#pragma once
// Rotations in the engine's conventions: angles in degrees; rotation from angles applies z,
// then x, then y; a look rotation looks along +z with +y up.
#include "platform/math/Scalar.hpp"
#include "platform/math/Vector.hpp"

#include <cmath>

#include <glm/gtc/quaternion.hpp>

namespace sv {

class Quat {
 public:
  constexpr Quat() = default;
  constexpr Quat(float w, float x, float y, float z) : q_(w, x, y, z) {}
  explicit Quat(const glm::quat& q) : q_(q) {}

  static Quat identity() { return {}; }
  // Rotation by `degrees` about `axis` (need not be unit length; a zero axis gives identity).
  static Quat angleAxis(float degrees, Vec3 axis);
  // Rotation that applies z, then x, then y (degrees).
  static Quat euler(float x, float y, float z);
  static Quat euler(Vec3 angles) { return euler(angles.x, angles.y, angles.z); }
  // Rotation that turns +z onto forward and keeps +y as close to up as it can. A zero
  // forward gives identity; forward parallel to up picks a stable basis. Never NaN.
  static Quat lookRotation(Vec3 forward, Vec3 up = vec3::up);
  // Normalised linear interpolation; t is clamped to [0, 1]; takes the shorter way round.
  static Quat lerp(Quat a, Quat b, float t);
  static Quat slerp(Quat a, Quat b, float t);
  // Angle in degrees between two rotations, in [0, 180].
  static float angle(Quat a, Quat b);

  // Euler angles (z, x, y order) in degrees, each in [0, 360).
  Vec3 eulerAngles() const;
  Quat inverse() const { return Quat(glm::inverse(q_)); }
  // Inline: every placement write and derivation ends in one, and a call would pass the
  // result back through memory.
  Quat normalized() const {
    const float len = glm::length(q_);
    if (!(len > 1e-12f)) return {};
    return Quat(q_ / len);
  }

  Quat operator*(Quat o) const { return Quat(q_ * o.q_); }
  Vec3 operator*(Vec3 v) const { return q_ * v; }
  bool operator==(const Quat& o) const { return q_ == o.q_; }

  float w() const { return q_.w; }
  float x() const { return q_.x; }
  float y() const { return q_.y; }
  float z() const { return q_.z; }
  const glm::quat& glm() const { return q_; }

 private:
  glm::quat q_{1.f, 0.f, 0.f, 0.f};
};

inline bool isFinite(const Quat& q) {
  return std::isfinite(q.w()) && std::isfinite(q.x()) && std::isfinite(q.y()) && std::isfinite(q.z());
}

}  // namespace sv
