#pragma once
// World-space shapes the rendering models share: boxes, rays and the planes of a camera's
// view volume.
#include <cmath>

#include <glm/mat3x3.hpp>

#include "platform/math/Bounds.hpp"
#include "platform/math/Quat.hpp"
#include "platform/math/Vector.hpp"

namespace sv {

// The box around `b` after scaling, rotating and moving it (in that order). The box type
// itself is the engine's one box, in platform/math.
Bounds transformBounds(const Bounds& b, Vec3 position, Quat rotation, Vec3 scale);

// A ray from an origin along a unit direction.
struct Ray {
  Vec3 origin{0.f};
  Vec3 direction{0.f, 0.f, 1.f};
  Vec3 point(float distance) const { return origin + direction * distance; }
};

// The points p with dot(normal, p) + d >= 0 are on the inner side.
struct Plane {
  Vec3 normal{0.f, 1.f, 0.f};
  float d = 0.f;
  float signedDistance(Vec3 p) const { return glm::dot(normal, p) + d; }
};

// A view volume: six planes facing inward (left, right, bottom, top, near, far).
struct Frustum {
  Plane planes[6];
  // False only when the box lies wholly outside one plane; a box near a corner of the volume
  // may count as inside although it is not (the usual, cheap test).
  bool intersects(const Bounds& b) const {
    for (const Plane& p : planes) {
      float r = b.extents.x * std::fabs(p.normal.x) + b.extents.y * std::fabs(p.normal.y) +
                b.extents.z * std::fabs(p.normal.z);
      if (p.signedDistance(b.center) + r < 0.f) return false;
    }
    return true;
  }
  // True only when the box lies wholly inside every plane.
  bool contains(const Bounds& b) const {
    for (const Plane& p : planes) {
      float r = b.extents.x * std::fabs(p.normal.x) + b.extents.y * std::fabs(p.normal.y) +
                b.extents.z * std::fabs(p.normal.z);
      if (p.signedDistance(b.center) - r < 0.f) return false;
    }
    return true;
  }
};

inline Bounds transformBounds(const Bounds& b, Vec3 position, Quat rotation, Vec3 scale) {
  // The rotation as a matrix once: its columns are the turned axes, and the turned box's
  // extents are |R| times the scaled extents.
  const glm::mat3 r = glm::mat3_cast(rotation.glm());
  Vec3 c = position + r * (b.center * scale);
  Vec3 e = b.extents * glm::abs(scale);
  Vec3 out = glm::abs(r[0]) * e.x + glm::abs(r[1]) * e.y + glm::abs(r[2]) * e.z;
  return {c, out};
}

// The box around `b` carried through an affine placement (turn and scale `m`, then shift
// `t`): its centre moves, and its extents are the absolute matrix times them.
inline Bounds transformBounds(const Bounds& b, const glm::mat3& m, Vec3 t) {
  const glm::mat3 abs(glm::abs(m[0]), glm::abs(m[1]), glm::abs(m[2]));
  return {m * b.center + t, abs * b.extents};
}

}  // namespace sv
