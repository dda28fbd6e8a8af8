#include "platform/render/Render.hpp"

#include <algorithm>

#include <glm/common.hpp>

#include "platform/core/GameObject.hpp"
#include "platform/core/Prefetch.hpp"
#include "platform/core/SlotList.hpp"
#include "platform/core/World.hpp"
#include "platform/render/Camera.hpp"
#include "platform/render/Light.hpp"
#include "platform/render/Renderer.hpp"

namespace sv {

Render& Render::of(World& world) { return world.service<Render>(); }

void Render::afterLateUpdate(World&) { updateVisibility(); }

namespace {

// Empties `v` and gives it room for n, and little more: the lists of a big level are its
// largest, and one grown by doubling would keep up to as much again unused for as long as
// the level plays. Rebuilt lists of about the same size keep their memory.
template <class T>
void fit(std::vector<T>& v, std::size_t n) {
  v.clear();
  if (v.capacity() >= n && v.capacity() - n <= n / 8) return;
  std::vector<T>().swap(v);
  v.reserve(n);
}

bool hearsVisibility(const GameObject& o) {
  for (const Component* c : o.components())
    if ((c->type().hooks & kHookVisibility) && c->isAwake()) return true;
  return false;
}

}  // namespace

// Rebuilt only when what they hold may have changed: renderers that nobody hears come and go
// (bullets, markers) without the tracked set being rebuilt, and the draw list's set is built
// only where something draws.
void Render::refreshAll() {
  if (!allDirty_ && allVersion_ == world_.hierarchyVersion()) return;
  allDirty_ = false;
  allVersion_ = world_.hierarchyVersion();
  buildGroups(all_, false);
}

void Render::refreshTracked() {
  if (!trackedDirty_ && trackedVersion_ == world_.hierarchyVersion()) return;
  trackedDirty_ = false;
  trackedVersion_ = world_.hierarchyVersion();
  buildGroups(tracked_, true);
  fit(trackedInOrder_, tracked_.members.size());
  for (std::uint32_t k = 0; k < tracked_.members.size(); ++k) trackedInOrder_.push_back(k);
  std::sort(trackedInOrder_.begin(), trackedInOrder_.end(),
            [this](std::uint32_t a, std::uint32_t b) { return tracked_.slots[a] < tracked_.slots[b]; });
  std::vector<std::uint32_t>().swap(tracked_.slots);
}

void Render::buildGroups(Groups& g, bool tracked) {
  // Sorted by branch (the root, or the child of the root it hangs under) so that each
  // branch's renderers sit together: a herd under one root is a group an animal. The order
  // of the groups does not matter, as results go back to each renderer's own slot, and the
  // grouping does not change them: a member's box lies inside its group's, and the box of a
  // root's only renderer decides for it.
  struct Entry {
    const Transform* root;
    const Transform* branch;
    std::uint32_t slot;
  };
  // Only while the groups are built: kept, it would cost a big level as much again as the
  // groups themselves.
  std::vector<Entry> entries;
  for (std::uint32_t i = 0; i < renderers_.size(); ++i) {
    Renderer* r = renderers_[i];
    if (tracked) {
      r->tracked_ = r->queried_ || hearsVisibility(r->gameObject());
      if (!r->tracked_) {
        // Nobody hears it: it starts from "unseen" should a listener come.
        r->visible_ = false;
        continue;
      }
    }
    const Transform* branch = &r->transform();
    while (branch->parent() && branch->parent()->parent()) branch = branch->parent();
    entries.push_back({branch->parent() ? branch->parent() : branch, branch, i});
  }
  std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    if (a.root != b.root) return a.root < b.root;
    return a.branch != b.branch ? a.branch < b.branch : a.slot < b.slot;
  });
  const std::size_t n = entries.size();
  std::size_t branches = 0;
  for (std::size_t i = 0; i < n; ++i) branches += i == 0 || entries[i].branch != entries[i - 1].branch;
  fit(g.groups, branches);
  fit(g.members, n);
  fit(g.slots, n);
  fit(g.places, n);
  for (std::size_t i = 0; i < n; ++i) {
    if (i == 0 || entries[i].branch != entries[i - 1].branch) {
      Group grp;
      grp.first = static_cast<std::uint32_t>(g.members.size());
      grp.tree = entries[i].branch->treeWritesCell();
      grp.above = entries[i].branch->parent();
      grp.sole =
          (i == 0 || entries[i - 1].root != entries[i].root) && (i + 1 == n || entries[i + 1].root != entries[i].root);
      g.groups.push_back(grp);
    }
    g.members.push_back(renderers_[entries[i].slot]);
    g.slots.push_back(entries[i].slot);
    g.places.push_back(&g.members.back()->transform());
  }
  fit(g.fresh, n);
  g.fresh.resize(n, 0);
  fit(g.kept, n);
  g.kept.resize(n);
}

void Render::viewsOf(const std::vector<Camera*>& cameras, std::vector<View>& out) const {
  out.clear();
  for (Camera* c : cameras) out.push_back({c->frustum(c->aspect()), static_cast<std::uint32_t>(c->cullingMask)});
}

void Render::cullGroups(Groups& g, const std::vector<View>& views, std::vector<std::uint32_t>& out) {
  out.assign(g.members.size(), 0u);
  if (views.empty()) return;
  const std::size_t nv = std::min<std::size_t>(views.size(), 32);
  // Thousands of renderers scattered over the heap, each with a placement of its own: ask
  // for the renderers and their placements well ahead, so that the misses overlap instead
  // of being waited out one after another.
  constexpr std::size_t kAhead = 8;
  const std::size_t members = g.members.size();
  for (std::size_t k = 0; k < std::min(members, kAhead); ++k) {
    prefetchLines(g.members[k], 4 * kCacheLine);
    g.places[k]->prefetch();
  }
  for (std::size_t gi = 0; gi < g.groups.size(); ++gi) {
    Group& grp = g.groups[gi];
    const std::uint32_t end = gi + 1 < g.groups.size() ? g.groups[gi + 1].first : static_cast<std::uint32_t>(members);
    Vec3 lo(0.f), hi(0.f);
    bool any = false;
    const std::uint32_t aboveStamp = grp.above ? grp.above->changeStamp() : 0u;
    const bool still = grp.seen && *grp.tree == grp.seenTree && aboveStamp == grp.seenAbove;
    grp.seen = true;
    grp.seenTree = *grp.tree;
    grp.seenAbove = aboveStamp;
    for (std::uint32_t k = grp.first; k < end; ++k) {
      if (k + kAhead < members) {
        prefetchLines(g.members[k + kAhead], 4 * kCacheLine);
        if (!still) g.places[k + kAhead]->prefetch();
      }
      Renderer* r = g.members[k];
      Bounds local;
      if (!r->isActiveAndEnabled() || !r->localBounds(local)) {
        g.fresh[k] = 0;
        continue;
      }
      // Unmoved and kept by the last pass: the placement need not even be read. Otherwise
      // the kept box still stands while the placement's stamp does.
      Kept& kept = g.kept[k];
      const bool sameLocal = local.center == kept.local.center && local.extents == kept.local.extents;
      if (!g.fresh[k] || !sameLocal || !(still || g.places[k]->changeStamp() == kept.stamp)) {
        const Transform& place = *g.places[k];
        kept.stamp = place.changeStamp();
        kept.world = transformBounds(local, place.position(), place.rotation(), place.lossyScale());
        kept.local = local;
      }
      g.fresh[k] = 1;
      const Bounds& box = kept.world;
      if (!any) {
        lo = box.min(), hi = box.max();
        any = true;
      } else {
        lo = glm::min(lo, box.min()), hi = glm::max(hi, box.max());
      }
    }
    if (!any) continue;
    // A little larger than the members' union, so that rounding cannot leave a member
    // outside it: the whole-root answers below are then the members' own.
    Bounds all = Bounds::fromMinMax(lo, hi);
    all.extents += (glm::abs(all.center) + all.extents) * 1e-5f + Vec3(1e-6f);
    for (std::size_t v = 0; v < nv; ++v) {
      const View& view = views[v];
      const std::uint32_t bit = 1u << v;
      // One test for the whole root when the volume holds all of it or none of it.
      if (!view.frustum.intersects(all)) continue;
      const bool inside = end - grp.first > 1 && view.frustum.contains(all);
      for (std::uint32_t k = grp.first; k < end; ++k) {
        if (!g.fresh[k] || !((view.mask >> (g.members[k]->layer_ & 31)) & 1u)) continue;
        if (inside || grp.sole || view.frustum.intersects(g.kept[k].world)) out[k] |= bit;
      }
    }
  }
}

void Render::updateVisibility() {
  if (passing_) return;  // a visibility call that asks for another pass gets the next frame's
  passing_ = true;
  refreshTracked();

  enabled_.clear();
  for (Camera* c : cameras_)
    if (c->isActiveAndEnabled()) enabled_.push_back(c);
  viewsOf(enabled_, views_);

  // Decide every renderer first and call out afterwards: the calls may enable, disable,
  // create or destroy renderers, and the lists must not change under the walk. The calls
  // go out in the order of the renderers list, as they always have.
  cullGroups(tracked_, views_, groupSeen_);
  // More than 32 cameras: the rest, 32 at a time.
  for (std::size_t from = 32; from < views_.size(); from += 32) {
    std::vector<View> rest(views_.begin() + static_cast<std::ptrdiff_t>(from),
                           views_.begin() + static_cast<std::ptrdiff_t>(std::min(views_.size(), from + 32)));
    std::vector<std::uint32_t> more;
    cullGroups(tracked_, rest, more);
    for (std::size_t k = 0; k < more.size(); ++k) groupSeen_[k] |= more[k];
  }
  changes_.clear();
  for (std::uint32_t k : trackedInOrder_) {
    Renderer* r = tracked_.members[k];
    const bool seen = groupSeen_[k] != 0;
    if (seen != r->visible_) {
      r->visible_ = seen;
      changes_.push_back({Ref<Renderer>(r), seen});
    }
  }

  for (std::size_t i = 0; i < changes_.size(); ++i) {
    Renderer* r = changes_[i].renderer.get();
    if (!r) continue;  // destroyed by an earlier call of this pass
    const bool visible = changes_[i].visible;
    GameObject& o = r->gameObject();
    // By index: a call may add components to the object.
    for (std::size_t k = 0; k < o.components().size(); ++k) {
      Component* c = o.components()[k];
      if (!c->type().isBehaviour || !c->isAwake()) continue;
      auto* b = static_cast<Behaviour*>(c);
      if (visible)
        b->onBecameVisible();
      else
        b->onBecameInvisible();
    }
  }
  passing_ = false;
}

void Render::cull(const std::vector<Camera*>& cameras, std::vector<std::uint32_t>& seenBy) {
  refreshAll();
  viewsOf(cameras, drawViews_);
  cullGroups(all_, drawViews_, groupSeen_);
  seenBy.assign(renderers_.size(), 0u);
  for (std::size_t k = 0; k < all_.members.size(); ++k) seenBy[all_.slots[k]] = groupSeen_[k];
}

bool Render::visibleNow(Renderer& r) {
  if (!r.queried_) {
    r.queried_ = true;
    trackedDirty_ = true;
  }
  if (r.slot_ == Renderer::kUnlisted || !r.isActiveAndEnabled()) return false;
  Bounds b;
  if (!r.worldBounds(b)) return false;
  for (Camera* c : cameras_) {
    if (!c->isActiveAndEnabled() || !c->drawsLayer(r.layer_)) continue;
    if (c->frustum(c->aspect()).intersects(b)) return true;
  }
  return false;
}

void Render::camerasInDrawOrder(std::vector<Camera*>& out) const {
  out.clear();
  for (Camera* c : cameras_)
    if (c->isActiveAndEnabled()) out.push_back(c);
  std::stable_sort(out.begin(), out.end(), [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
}

Camera* Render::mainCamera() const {
  static const Name kMainTag("MainCamera");
  Camera* best = nullptr;
  for (Camera* c : cameras_) {
    if (!c->isActiveAndEnabled()) continue;
    if (c->gameObject().compareTag(kMainTag)) return c;
    if (!best || c->depth < best->depth) best = c;
  }
  return best;
}

void Render::add(Renderer& r) {
  // Past the most a world lists, a renderer stays off the lists: never drawn nor seen.
  if (r.slot_ != Renderer::kUnlisted || renderers_.size() >= Renderer::kUnlisted) return;
  allDirty_ = true;
  if (r.queried_ || hearsVisibility(r.gameObject())) trackedDirty_ = true;
  r.slot_ = static_cast<std::uint32_t>(renderers_.size());
  renderers_.push_back(&r);
}

void Render::remove(Renderer& r) {
  if (r.slot_ == Renderer::kUnlisted || r.slot_ >= renderers_.size() || renderers_[r.slot_] != &r) return;
  Renderer* last = renderers_.back();
  allDirty_ = true;
  // The last renderer takes this one's slot: the tracked set holds slots.
  if (r.tracked_ || last->tracked_) trackedDirty_ = true;
  renderers_[r.slot_] = last;
  last->slot_ = r.slot_;
  renderers_.pop_back();
  r.slot_ = Renderer::kUnlisted;
  r.visible_ = false;
  r.tracked_ = false;
}

Renderer::Instances* Render::instancesOf(const Renderer& r) const {
  auto it = instances_.find(&r);
  return it == instances_.end() ? nullptr : it->second.get();
}

Renderer::Instances& Render::makeInstances(const Renderer& r) {
  std::unique_ptr<Renderer::Instances>& all = instances_[&r];
  if (!all) all = std::make_unique<Renderer::Instances>();
  return *all;
}

void Render::dropInstances(const Renderer& r) { instances_.erase(&r); }

// Cameras and lights are few; they keep the order they were made in, which breaks ties of
// depth.
void Render::add(Camera& c) { detail::addInOrder(cameras_, c, c.slot_); }
void Render::remove(Camera& c) { detail::removeInOrder(cameras_, c, c.slot_); }
void Render::add(Light& l) { detail::addInOrder(lights_, l, l.slot_); }
void Render::remove(Light& l) { detail::removeInOrder(lights_, l, l.slot_); }

}  // namespace sv
