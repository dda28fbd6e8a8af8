#include "platform/physics/TerrainCollider.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

#include "platform/core/GameObject.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Register.hpp"
#include "platform/core/Transform.hpp"
#include "platform/core/World.hpp"
#include "platform/physics/PhysicsImpl.hpp"

namespace sv {

SV_REGISTER_COMPONENT(TerrainCollider)

namespace {
// A flat ground is a slab this thick under its surface, so that fast bodies do not tunnel
// through a zero-thickness plane.
constexpr float kSlab = 1.f;
constexpr int kMaxSamples = 4097;
}  // namespace

TerrainCollider::~TerrainCollider() = default;

void TerrainCollider::describe(Describe<TerrainCollider>& d) {
  d.field("size", &TerrainCollider::size_)
      .field("samplesX", &TerrainCollider::samplesX_)
      .field("samplesZ", &TerrainCollider::samplesZ_)
      .field("heights", &TerrainCollider::heights_);
}

void TerrainCollider::setSize(Vec2 s) {
  if (!std::isfinite(s.x) || !std::isfinite(s.y)) return;
  s = glm::max(s, Vec2(0.01f));
  if (s == size_) return;
  size_ = s;
  shapeChanged();
}

bool TerrainCollider::heightsValid() const {
  if (samplesX_ < 2 || samplesZ_ < 2 || samplesX_ > kMaxSamples || samplesZ_ > kMaxSamples) return false;
  if (heights_.size() != static_cast<std::size_t>(samplesX_) * static_cast<std::size_t>(samplesZ_)) return false;
  return std::all_of(heights_.begin(), heights_.end(), [](float h) { return std::isfinite(h); });
}

bool TerrainCollider::setHeights(int sx, int sz, std::vector<float> heights) {
  if (sx < 2 || sz < 2 || sx > kMaxSamples || sz > kMaxSamples ||
      heights.size() != static_cast<std::size_t>(sx) * static_cast<std::size_t>(sz) ||
      !std::all_of(heights.begin(), heights.end(), [](float h) { return std::isfinite(h); }))
    return false;
  samplesX_ = sx;
  samplesZ_ = sz;
  heights_ = std::move(heights);
  shapeChanged();
  return true;
}

bool TerrainCollider::setHeights(int sx, int sz, const std::function<float(float, float)>& height) {
  if (!height || sx < 2 || sz < 2 || sx > kMaxSamples || sz > kMaxSamples) return false;
  Vec3 origin = transform().position();
  std::vector<float> h(static_cast<std::size_t>(sx) * static_cast<std::size_t>(sz));
  for (int j = 0; j < sz; ++j)
    for (int i = 0; i < sx; ++i)
      h[static_cast<std::size_t>(j) * sx + i] = height(origin.x + size_.x * i / (sx - 1), origin.z + size_.y * j / (sz - 1));
  return setHeights(sx, sz, std::move(h));
}

void TerrainCollider::heightRange(float& lo, float& hi) const {
  auto [mn, mx] = std::minmax_element(heights_.begin(), heights_.end());
  lo = *mn;
  hi = *mx;
}

float TerrainCollider::heightAt(float x, float z) const {
  Vec3 origin = transform().position();
  if (!heightsValid()) return origin.y;
  float fx = (x - origin.x) / size_.x * (samplesX_ - 1);
  float fz = (z - origin.z) / size_.y * (samplesZ_ - 1);
  if (!(fx >= 0.f && fz >= 0.f && fx <= samplesX_ - 1 && fz <= samplesZ_ - 1)) return origin.y;
  int i = std::min(static_cast<int>(fx), samplesX_ - 2);
  int j = std::min(static_cast<int>(fz), samplesZ_ - 2);
  float u = fx - i, v = fz - j;
  auto at = [&](int a, int b) { return heights_[static_cast<std::size_t>(b) * samplesX_ + a]; };
  // The cell's two triangles meet along the diagonal from (i + 1, j) to (i, j + 1), as in
  // the height field the collider builds.
  float h = u + v <= 1.f ? at(i, j) + u * (at(i + 1, j) - at(i, j)) + v * (at(i, j + 1) - at(i, j))
                         : at(i + 1, j + 1) + (1.f - u) * (at(i, j + 1) - at(i + 1, j + 1)) +
                               (1.f - v) * (at(i + 1, j) - at(i + 1, j + 1));
  return origin.y + h;
}

Vec3 TerrainCollider::shapeOffset(Vec3) const {
  if (!heightsValid()) return {size_.x * 0.5f, -kSlab * 0.5f, size_.y * 0.5f};
  float lo, hi;
  heightRange(lo, hi);
  return {size_.x * 0.5f, (lo + hi) * 0.5f, size_.y * 0.5f};
}

std::unique_ptr<btCollisionShape> TerrainCollider::makeShape(Vec3) const {
  Vec2 size = glm::max(size_, Vec2(0.01f));
  if (!heightsValid()) {
    if (!heights_.empty() || samplesX_ != 0 || samplesZ_ != 0)
      Log::write(LogLevel::Warning, "physics",
                 "TerrainCollider on \"" + World::pathOf(gameObject()) + "\": heights need samplesX * samplesZ (" +
                     std::to_string(samplesX_) + " * " + std::to_string(samplesZ_) +
                     ", each at least 2) finite values, has " + std::to_string(heights_.size()) + "; the ground is flat");
    return std::make_unique<btBoxShape>(btVector3(size.x * 0.5f, kSlab * 0.5f, size.y * 0.5f));
  }
  shapeHeights_ = heights_;
  float lo, hi;
  heightRange(lo, hi);
  auto shape = std::make_unique<btHeightfieldTerrainShape>(samplesX_, samplesZ_, shapeHeights_.data(), lo, hi, 1, false);
  shape->setLocalScaling(btVector3(size.x / (samplesX_ - 1), 1.f, size.y / (samplesZ_ - 1)));
  return shape;
}

}  // namespace sv
