#include "platform/ui/Ui.hpp"

#include <algorithm>

#include "platform/core/GameObject.hpp"
#include "platform/core/SlotList.hpp"
#include "platform/core/World.hpp"
#include "platform/input/Input.hpp"
#include "platform/physics/Physics.hpp"
#include "platform/render/Camera.hpp"
#include "platform/render/Render.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Canvas.hpp"
#include "platform/ui/Graphic.hpp"
#include "platform/ui/ScreenElement.hpp"

namespace sv {

namespace {
constexpr int kMouse = -1;
}  // namespace

Ui& Ui::of(World& world) { return world.service<Ui>(); }

void Ui::input(World& world) {
  taps_.clear();
  const Input& in = world.service<Input>();
  auto release = [&](int finger, Vec2 at) {
    auto it = std::find_if(presses_.begin(), presses_.end(), [&](const Press& p) { return p.finger == finger; });
    // A press and release between two frames shows only as the release: it began there.
    Vec2 start = it != presses_.end() ? it->start : at;
    if (it != presses_.end()) presses_.erase(it);
    taps_.push_back({start, at, finger, false});
  };
  auto press = [&](int finger, Vec2 at) {
    auto it = std::find_if(presses_.begin(), presses_.end(), [&](const Press& p) { return p.finger == finger; });
    if (it != presses_.end())
      it->start = at;
    else
      presses_.push_back({finger, at});
  };
  for (const Touch& t : in.touches()) {
    switch (t.phase) {
      case TouchPhase::Began: press(t.fingerId, t.position); break;
      case TouchPhase::Ended: release(t.fingerId, t.position); break;
      case TouchPhase::Canceled: std::erase_if(presses_, [&](const Press& p) { return p.finger == t.fingerId; }); break;
      case TouchPhase::Moved:
      case TouchPhase::Stationary: break;
    }
  }
  if (in.getMouseButtonDown(0)) press(kMouse, in.mousePosition());
  if (in.getMouseButtonUp(0)) release(kMouse, in.mousePosition());
}

void Ui::tap(World&) {
  for (std::size_t i = 0; i < taps_.size(); ++i) {
    if (taps_[i].taken) continue;
    GameObject* target = hit(taps_[i].start, taps_[i].end);
    if (target) {
      if (Button* b = target->getComponentInParent<Button>()) target = &b->gameObject();
    } else {
      target = hitScene(taps_[i].start, taps_[i].end);
    }
    if (!target) continue;
    taps_[i].taken = true;
    Ref<GameObject> keep(target);
    for (std::size_t k = 0; keep && k < target->components().size(); ++k) {
      Component* c = target->components()[k];
      if (c->type().isBehaviour && c->isAwake()) static_cast<Behaviour*>(c)->onTap();
    }
  }
}

GameObject* Ui::hitTest(Vec2 p) const { return hit(p, p); }

// The topmost element that takes taps under the press must also be the one under the
// release: a finger that slides off a button and lifts elsewhere presses nothing.
GameObject* Ui::hit(Vec2 a, Vec2 b) const {
  graphicsInDrawOrder(order_);
  for (auto it = order_.rbegin(); it != order_.rend(); ++it) {
    Graphic* g = *it;
    if (!g->raycastTarget) continue;
    Rect r = g->screenRect();
    if (r.contains(a)) return r.contains(b) ? &g->gameObject() : nullptr;
  }
  screenElementsInDrawOrder(screenOrder_);
  for (auto it = screenOrder_.rbegin(); it != screenOrder_.rend(); ++it) {
    Rect r = (*it)->screenRect();
    if (r.contains(a)) return r.contains(b) ? &(*it)->gameObject() : nullptr;
  }
  return nullptr;
}

// Through the topmost camera under the press: the first collider (triggers too) along the
// rays under both points, when it is the same object.
GameObject* Ui::hitScene(Vec2 a, Vec2 b) const {
  Physics* physics = world_.findService<Physics>();
  Render* render = world_.findService<Render>();
  if (!physics || !render) return nullptr;
  render->camerasInDrawOrder(cameras_);
  for (auto it = cameras_.rbegin(); it != cameras_.rend(); ++it) {
    Camera* cam = *it;
    if (!cam->pixelRect().contains(a)) continue;
    Ray ra = cam->screenPointToRay(a), rb = cam->screenPointToRay(b);
    float reach = cam->usedFar() - cam->usedNear();
    RaycastHit ha, hb;
    if (!physics->raycast(ra.origin, ra.direction, reach, ha, true) ||
        !physics->raycast(rb.origin, rb.direction, reach, hb, true))
      return nullptr;
    GameObject* o = ha.gameObject();
    return o && o == hb.gameObject() ? o : nullptr;
  }
  return nullptr;
}

void Ui::graphicsInDrawOrder(std::vector<Graphic*>& out) const {
  // Hierarchy order: compare the paths of sibling indices from the roots; a parent's path is
  // a prefix of its children's, so it comes (and draws) first. Only the interface's own
  // elements are looked at, never the whole scene.
  path_.clear();
  keys_.clear();
  for (Graphic* g : graphics_) {
    if (!g->isActiveAndEnabled()) continue;
    const Canvas* cv = g->canvas();
    auto begin = static_cast<std::uint32_t>(path_.size());
    for (const Transform* t = &g->transform(); t; t = t->parent())
      path_.push_back(static_cast<std::uint32_t>(t->siblingIndex()));
    std::reverse(path_.begin() + begin, path_.end());
    keys_.push_back({g, cv ? cv->sortingOrder : 0, begin, static_cast<std::uint32_t>(path_.size()) - begin});
  }
  std::stable_sort(keys_.begin(), keys_.end(), [&](const DrawKey& a, const DrawKey& b) {
    if (a.sorting != b.sorting) return a.sorting < b.sorting;
    auto pa = path_.begin() + a.begin, pb = path_.begin() + b.begin;
    return std::lexicographical_compare(pa, pa + a.length, pb, pb + b.length);
  });
  out.clear();
  for (const DrawKey& k : keys_) out.push_back(k.graphic);
}

void Ui::screenElementsInDrawOrder(std::vector<ScreenElement*>& out) const {
  out.clear();
  for (ScreenElement* e : screenElements_)
    if (e->isActiveAndEnabled()) out.push_back(e);
  std::stable_sort(out.begin(), out.end(), [](const ScreenElement* a, const ScreenElement* b) {
    return a->transform().position().z < b->transform().position().z;
  });
}

void Ui::add(Graphic& g) { detail::addInOrder(graphics_, g, g.slot_); }
void Ui::remove(Graphic& g) { detail::removeInOrder(graphics_, g, g.slot_); }
void Ui::add(ScreenElement& e) { detail::addInOrder(screenElements_, e, e.slot_); }
void Ui::remove(ScreenElement& e) { detail::removeInOrder(screenElements_, e, e.slot_); }

}  // namespace sv
