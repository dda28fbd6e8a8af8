/*
 * Keeps a grid of ground heights, builds a Bullet height field from it, or a flat slab when the
 * grid is not usable, and answers height queries. The setters store the new ground, clear
 * shapeCurrent_ and report the change; makeShape then copies the grid and sets the flag again.
 * While it is set, heightAt reads that copy, otherwise the grid as set. shapeOffset and makeShape
 * must make the same choice between grid and slab, or the shape would sit in the wrong place.
 */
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
#include "platform/math/HeightGrid.hpp"
#include "platform/physics/PhysicsImpl.hpp"

namespace sv {

SV_REGISTER_COMPONENT(TerrainCollider)

namespace {
// A flat ground is a slab this thick under its surface, so that fast bodies do not tunnel
// through a zero-thickness plane.
constexpr float kSlab = 1.f;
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
  // Cleared before shapeChanged, because makeShape sets it: clearing it afterwards could mark a
  // freshly built shape as stale.
  shapeCurrent_ = false;
  shapeChanged();
}

bool TerrainCollider::heightsValid() const {
  return heightgrid::valid(samplesX_, samplesZ_, heights_);
}

bool TerrainCollider::setHeights(int sx, int sz, std::vector<float> heights) {
  if (!heightgrid::valid(sx, sz, heights)) return false;
  samplesX_ = sx;
  samplesZ_ = sz;
  heights_ = std::move(heights);
  shapeCurrent_ = false;
  shapeChanged();
  return true;
}

// The function gets world x and z, but its result is stored as a height above the object. The
// counts are checked before the buffer is allocated, and at least 2 also keeps sx - 1 and sz - 1
// from being zero. With origin.x 10, size.x 100 and 5 samples, column 2 is asked at 60 and the
// last one at 110.
bool TerrainCollider::setHeights(int sx, int sz, const std::function<float(float, float)>& height) {
  if (!height || sx < 2 || sz < 2 || sx > heightgrid::kMaxSamples || sz > heightgrid::kMaxSamples) return false;
  Vec3 origin = transform().position();
  std::vector<float> h(static_cast<std::size_t>(sx) * static_cast<std::size_t>(sz));
  for (int j = 0; j < sz; ++j)
    for (int i = 0; i < sx; ++i)
      h[static_cast<std::size_t>(j) * sx + i] = height(origin.x + size_.x * i / (sx - 1), origin.z + size_.y * j / (sz - 1));
  // The other overload checks the values the function returned, so this can still fail and leave
  // the old ground.
  return setHeights(sx, sz, std::move(h));
}

// Needs at least one sample, since both iterators are dereferenced; callers check heightsValid
// first.
void TerrainCollider::heightRange(float& lo, float& hi) const {
  auto [mn, mx] = std::minmax_element(heights_.begin(), heights_.end());
  lo = *mn;
  hi = *mx;
}

float TerrainCollider::heightAt(float x, float z) const {
  const Vec3 origin = transform().position();
  // Checking every sample is a walk over the whole grid: done when the grid is set and the
  // shape built from it, not at every question.
  const bool shaped = shapeCurrent_;
  if (!shaped && !heightsValid()) return origin.y;
  const int sx = shaped ? shapeSamplesX_ : samplesX_;
  const int sz = shaped ? shapeSamplesZ_ : samplesZ_;
  if (sx == 0) return origin.y;  // the flat slab
  const Vec2 size = shaped ? shapeSize_ : size_;
  // Position in sample steps: 255 into a size of 1000 with 101 samples gives 25.5, halfway between
  // samples 25 and 26.
  const float fx = (x - origin.x) / size.x * (sx - 1);
  const float fz = (z - origin.z) / size.y * (sz - 1);
  // Written as a negated "inside" test so that NaN, which fails every comparison, also gets the
  // object's height.
  if (!(fx >= 0.f && fz >= 0.f && fx <= sx - 1 && fz <= sz - 1)) return origin.y;
  // The grid's triangles split each cell as the height field the collider builds does.
  return origin.y + heightgrid::at(sx, sz, shaped ? shapeHeights_ : heights_, fx, fz);
}

Vec3 TerrainCollider::shapeOffset(Vec3) const {
  // Half the slab's thickness down, so that its top face lies at the object's height.
  if (!heightsValid()) return {size_.x * 0.5f, -kSlab * 0.5f, size_.y * 0.5f};
  float lo, hi;
  heightRange(lo, hi);
  // Bullet centres a height field on the middle of its box, so heights from 2 to 10 need a shift
  // of 6 to stand where they were set.
  return {size_.x * 0.5f, (lo + hi) * 0.5f, size_.y * 0.5f};
}

// The scale argument is ignored: the ground's extent comes from size_ alone.
std::unique_ptr<btCollisionShape> TerrainCollider::makeShape(Vec3) const {
  Vec2 size = glm::max(size_, Vec2(0.01f));
  if (!heightsValid()) {
    // No heights and zero counts is the plain flat ground and gives no warning; anything else here
    // was a failed attempt at a grid.
    if (!heights_.empty() || samplesX_ != 0 || samplesZ_ != 0)
      Log::write(LogLevel::Warning, "physics",
                 "TerrainCollider on \"" + World::pathOf(gameObject()) + "\": heights need samplesX * samplesZ (" +
                     std::to_string(samplesX_) + " * " + std::to_string(samplesZ_) +
                     ", each at least 2) finite values, has " + std::to_string(heights_.size()) + "; the ground is flat");
    // The zero counts tell heightAt that the slab is in use; it returns before it would read
    // shapeSize_.
    shapeSamplesX_ = shapeSamplesZ_ = 0;
    shapeCurrent_ = true;
    return std::make_unique<btBoxShape>(btVector3(size.x * 0.5f, kSlab * 0.5f, size.y * 0.5f));
  }
  shapeHeights_ = heights_;
  shapeSamplesX_ = samplesX_;
  shapeSamplesZ_ = samplesZ_;
  shapeSize_ = size;
  shapeCurrent_ = true;
  float lo, hi;
  heightRange(lo, hi);
  // The 1 makes y the up axis, and the shape points into shapeHeights_, so the copy has to be
  // filled first.
  auto shape = std::make_unique<btHeightfieldTerrainShape>(samplesX_, samplesZ_, shapeHeights_.data(), lo, hi, 1, false);
  // Bullet spaces samples one unit apart: 101 samples over 1000 need a factor of 10. Heights keep
  // their own scale.
  shape->setLocalScaling(btVector3(size.x / (samplesX_ - 1), 1.f, size.y / (samplesZ_ - 1)));
  return shape;
}

}  // namespace sv
