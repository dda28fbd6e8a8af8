#pragma once
// Placement of a scene object: local position, rotation and scale relative to its parent,
// ordered children, and the world placement derived from them (cached, recomputed lazily).
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "platform/core/Component.hpp"
#include "platform/core/Prefetch.hpp"
#include "platform/math/Quat.hpp"
#include "platform/math/Vector.hpp"

namespace sv {

namespace detail {
// Advances on every placement write in the process. A transform checked at the current
// value is up to date without looking at its ancestors: between two writes anywhere, a
// placement is validated once, however often it is read.
extern std::uint64_t placementEpoch;
// A transform's count of writes in its subtree lives in a cell of these, apart from the
// transform, next to the cells of the transforms made before and after it: a pass over many
// bodies or renderers reads a few dense lines instead of a line of every transform. Cells
// are numbered; block i holds cells i << kTreeCellBlockBits on, and blocks never move.
inline constexpr std::uint32_t kTreeCellBlockBits = 12;
extern std::uint32_t** treeCellBlocks;
std::uint32_t takeTreeCell();
void giveTreeCell(std::uint32_t cell);
inline std::uint32_t& treeCell(std::uint32_t i) {
  return treeCellBlocks[i >> kTreeCellBlockBits][i & ((1u << kTreeCellBlockBits) - 1)];
}

// The children of a transform in order: one pointer, to a block that holds the count, the
// room and the entries, or null while there are none (most objects of a scene are leaves).
class ChildList {
 public:
  ChildList() = default;
  ChildList(const ChildList&) = delete;
  ChildList& operator=(const ChildList&) = delete;
  ~ChildList() { release(); }

  std::size_t size() const { return block_ ? block_->size : 0; }
  Transform* const* begin() const { return block_ ? items() : nullptr; }
  Transform* const* end() const { return begin() + size(); }
  std::span<Transform* const> view() const { return {begin(), size()}; }
  void push_back(Transform* t) { insert(size(), t); }
  // At `index` (at most size()).
  void insert(std::size_t index, Transform* t);
  // The first entry equal to `t`, if any.
  void erase(const Transform* t);

 private:
  struct Block {
    std::uint32_t size, capacity;
  };
  Transform** items() const { return reinterpret_cast<Transform**>(block_ + 1); }
  void release();
  Block* block_ = nullptr;
};
}  // namespace detail

enum class Space { World, Self };

class Transform final : public Component {
  SV_COMPONENT(Transform, Component)

 public:
  Transform() : treeCell_(detail::takeTreeCell()) {}
  ~Transform() override { detail::giveTreeCell(treeCell_); }

  Vec3 position() const { return cache().position; }
  void setPosition(const Vec3& p);
  Quat rotation() const { return cache().rotation; }
  void setRotation(const Quat& r);
  void setPositionAndRotation(const Vec3& p, const Quat& r);
  // World scale, ignoring the skew that rotated, non-uniformly scaled parents give.
  Vec3 lossyScale() const { return cache().scale; }

  Vec3 localPosition() const { return localPosition_; }
  void setLocalPosition(const Vec3& p);
  Quat localRotation() const { return localRotation_; }
  void setLocalRotation(const Quat& r);
  // For a writer that normalised the rotation itself: `unit` must be some q.normalized(),
  // which is what setLocalRotation(q) would keep, so the second square root is saved.
  void setLocalRotationNormalized(const Quat& unit);
  Vec3 localScale() const { return localScale_; }
  void setLocalScale(const Vec3& s);

  // Degrees, z then x then y; each in [0, 360).
  Vec3 eulerAngles() const { return rotation().eulerAngles(); }
  void setEulerAngles(Vec3 e) { setRotation(Quat::euler(e)); }
  Vec3 localEulerAngles() const { return localRotation_.eulerAngles(); }
  void setLocalEulerAngles(Vec3 e) { setLocalRotation(Quat::euler(e)); }

  Vec3 forward() const { return rotation() * vec3::forward; }
  Vec3 right() const { return rotation() * vec3::right; }
  Vec3 up() const { return rotation() * vec3::up; }

  Vec3 transformPoint(Vec3 local) const;
  Vec3 inverseTransformPoint(Vec3 world) const;
  Vec3 transformDirection(Vec3 local) const { return rotation() * local; }
  Vec3 inverseTransformDirection(Vec3 world) const { return rotation().inverse() * world; }

  void translate(Vec3 delta, Space space = Space::Self);
  void rotate(Vec3 eulerDegrees, Space space = Space::Self);
  // Turns +z toward the target point (nothing when it stands on the target).
  void lookAt(Vec3 target, Vec3 worldUp = vec3::up);

  Transform* parent() const { return parent_; }
  // Re-parents (nullptr: to the root). keepWorld keeps the world placement, otherwise the
  // local values are kept. A parent inside this object's own subtree is refused.
  bool setParent(Transform* newParent, bool keepWorld = true);
  Transform* root();
  // In order; a child added or removed meanwhile leaves this view stale.
  std::span<Transform* const> children() const { return children_.view(); }
  std::size_t childCount() const { return children_.size(); }
  Transform* child(std::size_t i) const { return i < children_.size() ? children_.begin()[i] : nullptr; }
  // Direct child by name; a path "a/b" walks down several levels.
  Transform* find(std::string_view nameOrPath) const;
  bool isChildOf(const Transform& ancestor) const;
  std::size_t siblingIndex() const;
  void setSiblingIndex(std::size_t index);

  // Differs from any value read before whenever the world placement of this transform has
  // changed since (its own or an ancestor's move); physics uses it to tell code moves from
  // its own writes. Several moves between two reads may advance it once.
  std::uint32_t changeStamp() const {
    cache();
    return stamp_;
  }
  // Advances on every write to the local placement of this transform or of one below it, and
  // when one is attached below it or taken away: while it reads the same, nothing in this
  // subtree moved relative to this transform's parent. What only an ancestor's move changes
  // shows in the parent's changeStamp instead. Nothing is derived to read it, so a pass over
  // thousands of objects that mostly stand still can tell them apart in one read each.
  std::uint32_t treeWrites() const { return detail::treeCell(treeCell_); }
  // Where that count lives, as long as this transform does.
  const std::uint32_t* treeWritesCell() const { return &detail::treeCell(treeCell_); }
  // A hint that this placement will be read or written soon: a read touches the end of the
  // object and a write its middle, so all of it is asked for.
  void prefetch() const {
    const auto at = reinterpret_cast<std::uintptr_t>(this);
    for (std::uintptr_t line = at & ~(kCacheLine - 1); line < at + sizeof(Transform); line += kCacheLine)
      __builtin_prefetch(reinterpret_cast<const void*>(line));
  }

 private:
  friend class World;
  friend class GameObject;

  struct Cached {
    Vec3 position{0.f};
    Quat rotation;
    Vec3 scale{1.f};
  };
  // A write marks only the written transform; a read checks its ancestors on the way up
  // (see validate), so a move costs the same whatever the subtree below it. Inline for the
  // common case, a read with no write anywhere since this placement was last checked.
  const Cached& cache() const {
    if (checked_ != detail::placementEpoch) validate();
    return cached_;
  }
  void validate() const;
  void touch() {
    checked_ |= kLocalDirty;
    ++detail::placementEpoch;
    countTreeWrite(this);
  }
  static void countTreeWrite(Transform* from) {
    for (Transform* t = from; t; t = t->parent_) ++detail::treeCell(t->treeCell_);
  }
  // Set in checked_ (which placementEpoch never reaches): the local values changed since
  // cached_ was derived (or the parent did: re-parenting). Kept there rather than in a flag
  // of its own, so that an object stays three cache lines.
  static constexpr std::uint64_t kLocalDirty = std::uint64_t{1} << 63;
  void placeLocalPosition(const Vec3& p);
  void placeLocalRotation(const Quat& r);

  Vec3 localPosition_{0.f};
  Quat localRotation_;
  Vec3 localScale_{1.f};
  Transform* parent_ = nullptr;
  detail::ChildList children_;
  mutable Cached cached_;
  std::uint32_t rootSlot_ = ~0u;
  std::uint32_t treeCell_;  // its number (detail::treeCell)
  // Last, together: what a read of a placement nobody moved looks at (physics asks for
  // this line ahead of its stamp reads).
  mutable std::uint64_t checked_ = ~std::uint64_t{0};  // placementEpoch when last validated, and kLocalDirty
  mutable std::uint32_t stamp_ = 1;  // advances each time cached_ is derived anew
  mutable std::uint32_t parentStamp_ = 0;  // the parent's stamp that cached_ was derived from
};

}  // namespace sv
