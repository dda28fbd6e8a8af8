/*
 * Derives a camera's view from its public fields, its transform and the screen size, and converts
 * points between world, viewport and screen. The fields can hold anything, so the calculations go
 * through the used...() getters and pixelRect, which replace unusable values. Nothing is cached:
 * each call reads the current state. A camera is known to the world's Render service from awake
 * until onDestroy, and main asks that service.
 */
#include "platform/render/Camera.hpp"

#include <cmath>

#include "platform/core/Register.hpp"
#include "platform/render/RectField.hpp"
#include "platform/render/Render.hpp"
#include "platform/render/Renderer.hpp"
#include "platform/render/Screen.hpp"

namespace sv {

SV_REGISTER_COMPONENT(Camera)

void Camera::describe(Describe<Camera>& d) {
  d.field("clearFlags", &Camera::clearFlags)
      .field("backgroundColor", &Camera::backgroundColor)
      .field("orthographic", &Camera::orthographic)
      .field("fieldOfView", &Camera::fieldOfView)
      .field("orthographicSize", &Camera::orthographicSize)
      .field("nearClipPlane", &Camera::nearClipPlane)
      .field("farClipPlane", &Camera::farClipPlane)
      .field("rect", &Camera::rect)
      .field("depth", &Camera::depth)
      .field("cullingMask", &Camera::cullingMask);
}

void Camera::awake() { Render::of(world()).add(*this); }
void Camera::onDestroy() { Render::of(world()).remove(*this); }

Camera* Camera::main(World& world) { return Render::of(world).mainCamera(); }

// A NaN, infinite, zero or negative near plane becomes 1e-4.
float Camera::usedNear() const { return std::isfinite(nearClipPlane) && nearClipPlane > 1e-4f ? nearClipPlane : 1e-4f; }

float Camera::usedFar() const {
  float n = usedNear();
  // The far plane has to stay beyond the near one: near 0.3 with far 0.1 gives about 0.30103.
  return std::isfinite(farClipPlane) && farClipPlane > n * 1.0001f ? farClipPlane : n * 1.0001f + 1e-3f;
}

float Camera::usedFieldOfView() const {
  // Staying under 180 degrees keeps the tangent of the half angle finite and positive; above zero,
  // it can be divided by.
  return std::isfinite(fieldOfView) ? clamp(fieldOfView, 1e-3f, 179.9f) : 60.f;
}

float Camera::usedOrthographicSize() const {
  // A negative size counts by its magnitude, and the floor keeps worldToViewportPoint from
  // dividing by zero.
  return std::isfinite(orthographicSize) && std::fabs(orthographicSize) > 1e-6f ? std::fabs(orthographicSize) : 1e-6f;
}

Rect Camera::pixelRect() const {
  const Screen& s = Screen::of(world());
  auto frac = [](float v) { return std::isfinite(v) ? clamp01(v) : 0.f; };
  float x0 = frac(rect.x), y0 = frac(rect.y);
  float x1 = frac(rect.x + rect.width), y1 = frac(rect.y + rect.height);
  float w = static_cast<float>(s.width()), h = static_cast<float>(s.height());
  return {x0 * w, y0 * h, (x1 > x0 ? x1 - x0 : 0.f) * w, (y1 > y0 ? y1 - y0 : 0.f) * h};
}

float Camera::aspect() const {
  Rect r = pixelRect();
  return r.width > 0.f && r.height > 0.f ? r.width / r.height : 1.f;
}

Frustum Camera::frustum() const { return frustum(aspect()); }

Frustum Camera::frustum(float aspect) const {
  const Transform& t = transform();
  const Vec3 pos = t.position();
  const Quat rot = t.rotation();
  const float n = usedNear(), f = usedFar();
  // Planes in the camera's own frame (x right, y up, z forward), each by an inward normal
  // and a point on it, then turned into the world.
  Vec3 normals[6], points[6];
  if (orthographic) {
    float hh = usedOrthographicSize(), hw = hh * aspect;
    normals[0] = {1.f, 0.f, 0.f}, points[0] = {-hw, 0.f, 0.f};
    normals[1] = {-1.f, 0.f, 0.f}, points[1] = {hw, 0.f, 0.f};
    normals[2] = {0.f, 1.f, 0.f}, points[2] = {0.f, -hh, 0.f};
    normals[3] = {0.f, -1.f, 0.f}, points[3] = {0.f, hh, 0.f};
  } else {
    float ty = std::tan(usedFieldOfView() * 0.5f * kDeg2Rad), tx = ty * aspect;
    // Perpendicular to the left edge of the view, which runs along (-tx, 0, 1), and facing inward,
    // as its positive z shows. The side planes all pass through the camera's position, so their
    // points are zero.
    normals[0] = normalized(Vec3(1.f, 0.f, tx));
    normals[1] = normalized(Vec3(-1.f, 0.f, tx));
    normals[2] = normalized(Vec3(0.f, 1.f, ty));
    normals[3] = normalized(Vec3(0.f, -1.f, ty));
    for (int i = 0; i < 4; ++i) points[i] = Vec3(0.f);
  }
  normals[4] = {0.f, 0.f, 1.f}, points[4] = {0.f, 0.f, n};
  normals[5] = {0.f, 0.f, -1.f}, points[5] = {0.f, 0.f, f};
  Frustum out;
  for (int i = 0; i < 6; ++i) {
    Vec3 nw = rot * normals[i];
    Vec3 pw = pos + rot * points[i];
    // Plane wants dot(normal, p) + d to be zero on the plane, hence the minus.
    out.planes[i] = {nw, -glm::dot(nw, pw)};
  }
  return out;
}

bool Camera::sees(const Renderer& r) const {
  // The layer test is cheapest and comes first; a renderer that reports no bounds is not seen.
  if (!drawsLayer(r.layer())) return false;
  Bounds b;
  return r.worldBounds(b) && frustum().intersects(b);
}

// Moves the point into the camera's frame, then divides by the half extents of the view at its
// depth. With a 90 degree angle and aspect 1, a point 5 right and 10 ahead gets x 0.5 + 0.5 * 5 /
// 10 = 0.75. Behind a perspective camera x and y come out mirrored, so callers must check for a
// negative z.
Vec3 Camera::worldToViewportPoint(Vec3 world) const {
  const Transform& t = transform();
  Vec3 c = t.rotation().inverse() * (world - t.position());
  float a = aspect();
  if (orthographic) {
    float hh = usedOrthographicSize();
    return {0.5f + 0.5f * c.x / (hh * a), 0.5f + 0.5f * c.y / hh, c.z};
  }
  float ty = std::tan(usedFieldOfView() * 0.5f * kDeg2Rad), tx = ty * a;
  // A point in the camera's own plane has no place on the screen; nudging it keeps the
  // result finite (and far off screen) instead of dividing by zero.
  float z = std::fabs(c.z) < 1e-6f ? (c.z < 0.f ? -1e-6f : 1e-6f) : c.z;
  return {0.5f + 0.5f * c.x / (z * tx), 0.5f + 0.5f * c.y / (z * ty), c.z};
}

Vec3 Camera::worldToScreenPoint(Vec3 world) const {
  Vec3 v = worldToViewportPoint(world);
  Rect r = pixelRect();
  return {r.x + v.x * r.width, r.y + v.y * r.height, v.z};
}

// The inverse of worldToViewportPoint, with v.z as the depth along the view direction. In
// perspective a depth of 0 gives the camera's position whatever x and y are.
Vec3 Camera::viewportToWorldPoint(Vec3 v) const {
  const Transform& t = transform();
  float a = aspect();
  Vec3 c;
  if (orthographic) {
    float hh = usedOrthographicSize();
    c = {(v.x * 2.f - 1.f) * hh * a, (v.y * 2.f - 1.f) * hh, v.z};
  } else {
    float ty = std::tan(usedFieldOfView() * 0.5f * kDeg2Rad), tx = ty * a;
    c = {(v.x * 2.f - 1.f) * tx * v.z, (v.y * 2.f - 1.f) * ty * v.z, v.z};
  }
  return t.position() + t.rotation() * c;
}

static Vec2 toViewport(const Rect& r, Vec2 s) {
  // An empty rect has no fractions, so its points go to the middle of the view.
  return {r.width > 0.f ? (s.x - r.x) / r.width : 0.5f, r.height > 0.f ? (s.y - r.y) / r.height : 0.5f};
}

Vec3 Camera::screenToWorldPoint(Vec3 screen) const {
  Vec2 v = toViewport(pixelRect(), {screen.x, screen.y});
  return viewportToWorldPoint({v.x, v.y, screen.z});
}

Ray Camera::viewportPointToRay(Vec2 v) const {
  const Transform& t = transform();
  // Starting on the near plane leaves out what lies between it and the camera.
  Vec3 origin = viewportToWorldPoint({v.x, v.y, usedNear()});
  // Orthographic rays are parallel; only their origins differ.
  if (orthographic) return {origin, normalized(t.forward())};
  float a = aspect();
  float ty = std::tan(usedFieldOfView() * 0.5f * kDeg2Rad), tx = ty * a;
  // The z of 1 matches tx and ty, which are the half extents of the view at distance 1.
  Vec3 dir = t.rotation() * Vec3((v.x * 2.f - 1.f) * tx, (v.y * 2.f - 1.f) * ty, 1.f);
  return {origin, normalized(dir)};
}

Ray Camera::screenPointToRay(Vec2 screen) const { return viewportPointToRay(toViewport(pixelRect(), screen)); }

}  // namespace sv
