/*
 * Keeps each object's local position, rotation and scale in a parent-child tree and derives world
 * placements from them on demand. Setters store local values and then call touch(); those given
 * world values first convert them through the parent's cached placement. validate() brings the
 * parent up to date first, then derives its own placement again only if its local values changed
 * or the parent's stamp moved, so a write need not visit the children here. Child lists and a
 * process-wide pool of counter cells manage their own memory.
 */
#include "platform/core/Transform.hpp"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>
#include <new>
#include <stdexcept>
#include <vector>

#include "platform/core/GameObject.hpp"
#include "platform/core/World.hpp"

namespace sv {

std::uint64_t detail::placementEpoch = 0;

std::uint32_t** detail::treeCellBlocks = nullptr;

namespace {
// Cells in blocks that never move; a freed cell is the next one taken.
struct TreeCells {
  static constexpr std::uint32_t kBlock = 1u << detail::kTreeCellBlockBits;
  std::vector<std::uint32_t*> blocks;
  // The next number never handed out; cell n lies in block n / kBlock.
  std::uint32_t next = 0;
  std::vector<std::uint32_t> free;
};
TreeCells& treeCells() {
  // Never destroyed, nor its blocks: transforms of worlds that outlive it (statics) still
  // give cells back.
  static TreeCells* cells = new TreeCells;
  return *cells;
}
}  // namespace

std::uint32_t detail::takeTreeCell() {
  TreeCells& c = treeCells();
  if (!c.free.empty()) {
    const std::uint32_t cell = c.free.back();
    c.free.pop_back();
    return cell;
  }
  // Also true at the start (0 == 0), which makes the first block. The trailing () zeroes its
  // cells.
  if (c.next == c.blocks.size() * TreeCells::kBlock) {
    c.blocks.push_back(new std::uint32_t[TreeCells::kBlock]());
    // Growing the vector can move its array of block pointers, so the published pointer is set
    // again.
    treeCellBlocks = c.blocks.data();
  }
  return c.next++;
}

// Give a cell back only once: listed twice, it would go to two takers.
void detail::giveTreeCell(std::uint32_t cell) {
  // Taken again, the count runs on from where it stood.
  treeCells().free.push_back(cell);
}

// Needs index <= size(), which is not checked. Inserting at 1 into three children shifts two
// pointers. The header and the pointers share one allocation.
void detail::ChildList::insert(std::size_t index, Transform* t) {
  const std::size_t n = size();
  if (!block_ || n == block_->capacity) {
    // Two to start with, then twice the room.
    const std::size_t cap = block_ ? std::size_t(block_->capacity) * 2 : 2;
    if (cap > 0xffffffffu) throw std::length_error("too many children of one transform");
    auto* grown = static_cast<Block*>(::operator new(sizeof(Block) + cap * sizeof(Transform*)));
    grown->size = static_cast<std::uint32_t>(n);
    grown->capacity = static_cast<std::uint32_t>(cap);
    if (n) std::memcpy(reinterpret_cast<Transform**>(grown + 1), items(), n * sizeof(Transform*));
    // Only after the copy, which still reads the old block.
    release();
    block_ = grown;
  }
  Transform** at = items();
  std::memmove(at + index + 1, at + index, (n - index) * sizeof(Transform*));
  at[index] = t;
  ++block_->size;
}

// Keeps the order of the rest; a transform not in the list changes nothing.
void detail::ChildList::erase(const Transform* t) {
  const std::size_t n = size();
  Transform** at = block_ ? items() : nullptr;
  for (std::size_t i = 0; i < n; ++i)
    if (at[i] == t) {
      std::memmove(at + i, at + i + 1, (n - i - 1) * sizeof(Transform*));
      // The last child gone, so is the block.
      if (--block_->size == 0) release();
      return;
    }
}

void detail::ChildList::release() {
  ::operator delete(block_);
  block_ = nullptr;
}

void Transform::validate() const {
  // The parent first (up to the first ancestor checked since the last write anywhere); a
  // parent whose placement was derived anew has a stamp this one has not seen.
  bool stale = (checked_ & kLocalDirty) != 0;
  if (parent_) {
    // Must come before the stamps are compared, since it may raise the parent's stamp.
    parent_->cache();
    stale = stale || parentStamp_ != parent_->stamp_;
  }
  if (stale) {
    if (parent_) {
      const Cached& p = parent_->cached_;
      // Scale, then rotate, then move: local x 1 under an unrotated parent at x 10 with scale 2
      // lands at 12.
      cached_.position = p.position + p.rotation * (p.scale * localPosition_);
      cached_.rotation = (p.rotation * localRotation_).normalized();
      cached_.scale = p.scale * localScale_;
      parentStamp_ = parent_->stamp_;
    } else {
      cached_ = {localPosition_, localRotation_, localScale_};
    }
    // Raised only when the placement is derived anew, which tells children to do the same.
    ++stamp_;
  }
  // Overwrites the dirty mark too, so it has to follow the test above.
  checked_ = detail::placementEpoch;
}

void Transform::setLocalPosition(const Vec3& p) {
  localPosition_ = p;
  touch();
}

void Transform::setLocalRotation(const Quat& r) {
  localRotation_ = r.normalized();
  touch();
}

// Skips normalizing, so the caller must pass a unit quaternion; the assert checks that only in
// builds without NDEBUG.
void Transform::setLocalRotationNormalized(const Quat& unit) {
  [[maybe_unused]] const float len2 =
      unit.w() * unit.w() + unit.x() * unit.x() + unit.y() * unit.y() + unit.z() * unit.z();
  assert(std::fabs(len2 - 1.f) < 1e-4f);
  localRotation_ = unit;
  touch();
}

void Transform::setLocalScale(const Vec3& s) {
  localScale_ = s;
  touch();
}

// Undoes the parent's move, rotation and scale in turn: world x 12 under a parent at 10 with scale
// 2 gives 1. An axis of scale 0 cannot be undone and gives 0. The caller must call touch()
// afterwards.
void Transform::placeLocalPosition(const Vec3& p) {
  if (parent_) {
    const Cached& pc = parent_->cache();
    Vec3 inv = pc.rotation.inverse() * (p - pc.position);
    Vec3 s = pc.scale;
    localPosition_ = {s.x != 0.f ? inv.x / s.x : 0.f, s.y != 0.f ? inv.y / s.y : 0.f, s.z != 0.f ? inv.z / s.z : 0.f};
  } else {
    localPosition_ = p;
  }
}

void Transform::placeLocalRotation(const Quat& r) {
  localRotation_ = parent_ ? (parent_->rotation().inverse() * r).normalized() : r.normalized();
}

void Transform::setPosition(const Vec3& p) {
  placeLocalPosition(p);
  touch();
}

void Transform::setRotation(const Quat& r) {
  placeLocalRotation(r);
  touch();
}

void Transform::setPositionAndRotation(const Vec3& p, const Quat& r) {
  // Both from the parent's placement as it is now, then one change.
  placeLocalPosition(p);
  placeLocalRotation(r);
  touch();
}

Vec3 Transform::transformPoint(Vec3 local) const {
  const Cached& c = cache();
  return c.position + c.rotation * (c.scale * local);
}

Vec3 Transform::inverseTransformPoint(Vec3 world) const {
  const Cached& c = cache();
  Vec3 v = c.rotation.inverse() * (world - c.position);
  Vec3 s = c.scale;
  return {s.x != 0.f ? v.x / s.x : 0.f, s.y != 0.f ? v.y / s.y : 0.f, s.z != 0.f ? v.z / s.z : 0.f};
}

// Self turns delta by the rotation but does not scale it.
void Transform::translate(Vec3 delta, Space space) {
  setPosition(position() + (space == Space::Self ? rotation() * delta : delta));
}

void Transform::rotate(Vec3 e, Space space) {
  Quat q = Quat::euler(e);
  // Multiplying on the right turns about the object's own axes, on the left about the world's.
  if (space == Space::Self)
    setLocalRotation(localRotation_ * q);
  else
    setRotation(q * rotation());
}

void Transform::lookAt(Vec3 target, Vec3 worldUp) {
  Vec3 d = target - position();
  // Closer than about 1e-6 there is no usable direction, so the rotation stays.
  if (sqrLength(d) < 1e-12f) return;
  setRotation(Quat::lookRotation(d, worldUp));
}

// A transform counts as its own child, which lets setParent refuse itself as well as its
// descendants.
bool Transform::isChildOf(const Transform& ancestor) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == &ancestor) return true;
  return false;
}

bool Transform::setParent(Transform* newParent, bool keepWorld) {
  if (newParent == parent_) return true;
  if (newParent && newParent->isChildOf(*this)) return false;
  // Read before relinking, while the old parent still defines the world placement.
  Vec3 wp = position();
  Quat wr = rotation();
  Vec3 ws = lossyScale();
  World& w = world();
  if (parent_) {
    parent_->children_.erase(this);
    countTreeWrite(parent_);
  } else {
    w.removeRoot(*this);
  }
  parent_ = newParent;
  if (parent_)
    parent_->children_.push_back(this);
  else
    w.addRoot(*this);
  if (keepWorld) {
    Vec3 ps = parent_ ? parent_->lossyScale() : Vec3(1.f);
    // World scale 6 under a parent of scale 2 becomes local 3; where the parent's is 0, the world
    // value is kept as local.
    localScale_ = {ps.x != 0.f ? ws.x / ps.x : ws.x, ps.y != 0.f ? ws.y / ps.y : ws.y, ps.z != 0.f ? ws.z / ps.z : ws.z};
    touch();
    setPosition(wp);
    setRotation(wr);
  } else {
    touch();
  }
  w.hierarchyChanged();
  gameObject().parentActiveChanged();
  return true;
}

Transform* Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return t;
}

// Takes the first child with each name and never backtracks to a later namesake. "a/b" looks for
// "a", then "b" below it; "a/" equals "a", and an empty path gives nullptr.
Transform* Transform::find(std::string_view path) const {
  const Transform* cur = this;
  while (!path.empty()) {
    std::size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    const Transform* next = nullptr;
    for (Transform* c : cur->children_)
      if (c->gameObject().name() == part) {
        next = c;
        break;
      }
    if (!next) return nullptr;
    cur = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return cur == this ? nullptr : const_cast<Transform*>(cur);
}

std::size_t Transform::siblingIndex() const {
  if (!parent_) return world().rootIndex(*this);
  const auto& sib = parent_->children_;
  return static_cast<std::size_t>(std::find(sib.begin(), sib.end(), this) - sib.begin());
}

// The index counts places after removal and is clamped: moving A of A, B, C to 2 gives B, C, A.
// Roots are left alone.
void Transform::setSiblingIndex(std::size_t index) {
  if (!parent_) return;
  auto& sib = parent_->children_;
  sib.erase(this);
  sib.insert(std::min(index, sib.size()), this);
}

}  // namespace sv
