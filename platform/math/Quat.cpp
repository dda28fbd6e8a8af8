#include "platform/math/Quat.hpp"

#include <glm/gtc/matrix_transform.hpp>

namespace sv {

Quat Quat::angleAxis(float degrees, Vec3 axis) {
  Vec3 n = sv::normalized(axis);
  if (n == Vec3(0.f)) return {};
  return Quat(glm::angleAxis(degrees * kDeg2Rad, n));
}

Quat Quat::euler(float x, float y, float z) {
  return angleAxis(y, vec3::up) * angleAxis(x, vec3::right) * angleAxis(z, vec3::forward);
}

Quat Quat::lookRotation(Vec3 forward, Vec3 up) {
  Vec3 f = sv::normalized(forward);
  if (f == Vec3(0.f)) return {};
  Vec3 r = glm::cross(up, f);
  if (sqrLength(r) < 1e-12f) {
    // Looking straight along up: any roll is as good; keep one that does not flip.
    r = glm::cross(std::fabs(f.x) < 0.9f ? vec3::right : vec3::forward, f);
    r = glm::cross(f, r);
  }
  r = glm::normalize(r);
  Vec3 u = glm::cross(f, r);
  glm::mat3 m(r, u, f);
  return Quat(glm::normalize(glm::quat_cast(m)));
}

Quat Quat::lerp(Quat a, Quat b, float t) {
  t = clamp01(t);
  glm::quat bq = b.q_;
  if (glm::dot(a.q_, bq) < 0.f) bq = -bq;
  glm::quat r(a.q_.w + (bq.w - a.q_.w) * t, a.q_.x + (bq.x - a.q_.x) * t,
              a.q_.y + (bq.y - a.q_.y) * t, a.q_.z + (bq.z - a.q_.z) * t);
  return Quat(r).normalized();
}

Quat Quat::slerp(Quat a, Quat b, float t) { return Quat(glm::slerp(a.q_, b.q_, clamp01(t))).normalized(); }

float Quat::angle(Quat a, Quat b) {
  // acos of the dot product loses most of its digits near 0 (a float dot of 1 - 6e-8
  // already reads as 0.04 degrees); the half-angle from the relative rotation keeps them.
  glm::quat r = glm::inverse(a.q_) * b.q_;
  float s = std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z);
  return 2.f * std::atan2(s, std::fabs(r.w)) * kRad2Deg;
}

Vec3 Quat::eulerAngles() const {
  // Decompose R = Ry * Rx * Rz. With m the rotation matrix (column-major in glm):
  // m[2][1] = -sin(x) ... derived for the z, x, y order.
  glm::mat3 m = glm::mat3_cast(q_);
  float sx = -m[2][1];
  sx = clamp(sx, -1.f, 1.f);
  float x = std::asin(sx);
  float y, z;
  if (std::fabs(sx) < 0.9999f) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    // Gimbal lock: fold all yaw into y.
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0.f;
  }
  auto wrap = [](float deg) {
    float r = std::fmod(deg, 360.f);
    if (r < 0.f) r += 360.f;
    if (r >= 360.f) r -= 360.f;
    return r;
  };
  return {wrap(x * kRad2Deg), wrap(y * kRad2Deg), wrap(z * kRad2Deg)};
}

}  // namespace sv
