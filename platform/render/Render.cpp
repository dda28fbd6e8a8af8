#include "platform/render/Render.hpp"

#include <algorithm>

#include "platform/core/GameObject.hpp"
#include "platform/core/SlotList.hpp"
#include "platform/core/World.hpp"
#include "platform/render/Camera.hpp"
#include "platform/render/Light.hpp"
#include "platform/render/Renderer.hpp"

namespace sv {

namespace {
using detail::kNoSlot;
}

Render& Render::of(World& world) { return world.service<Render>(); }

void Render::afterLateUpdate(World&) { updateVisibility(); }

void Render::updateVisibility() {
  if (passing_) return;  // a visibility call that asks for another pass gets the next frame's
  passing_ = true;

  views_.clear();
  for (Camera* c : cameras_)
    if (c->isActiveAndEnabled()) views_.push_back({c, c->frustum(c->aspect())});

  // Decide every renderer first and call out afterwards: the calls may enable, disable,
  // create or destroy renderers, and the lists must not change under the walk.
  changes_.clear();
  for (Renderer* r : renderers_) {
    bool seen = false;
    Bounds b;
    if (!views_.empty() && r->isActiveAndEnabled() && r->worldBounds(b)) {
      for (const CameraView& v : views_)
        if (v.camera->drawsLayer(r->layer_) && v.frustum.intersects(b)) {
          seen = true;
          break;
        }
    }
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
  if (r.slot_ != kNoSlot) return;
  r.slot_ = static_cast<std::uint32_t>(renderers_.size());
  renderers_.push_back(&r);
}

void Render::remove(Renderer& r) {
  if (r.slot_ == kNoSlot || r.slot_ >= renderers_.size() || renderers_[r.slot_] != &r) return;
  Renderer* last = renderers_.back();
  renderers_[r.slot_] = last;
  last->slot_ = r.slot_;
  renderers_.pop_back();
  r.slot_ = kNoSlot;
  r.visible_ = false;
}

// Cameras and lights are few; they keep the order they were made in, which breaks ties of
// depth.
void Render::add(Camera& c) { detail::addInOrder(cameras_, c, c.slot_); }
void Render::remove(Camera& c) { detail::removeInOrder(cameras_, c, c.slot_); }
void Render::add(Light& l) { detail::addInOrder(lights_, l, l.slot_); }
void Render::remove(Light& l) { detail::removeInOrder(lights_, l, l.slot_); }

}  // namespace sv
