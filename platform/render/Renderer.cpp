/*
 * Ties a renderer to its world's Render service: awake lists it there, onDestroy takes it off, and
 * isVisible asks it until the pass tracks the renderer. Material instances live in the service
 * too, and hasInstances_ spares the others the lookup. An instance counts only while the material
 * it was copied from is still the shared one.
 */
#include "platform/render/Renderer.hpp"

#include "platform/core/Register.hpp"
#include "platform/core/World.hpp"
#include "platform/render/Render.hpp"

namespace sv {

SV_REGISTER_COMPONENT(Renderer)

void Renderer::describe(Describe<Renderer>& d) {
  d.field("material", &Renderer::shared_).field("layer", &Renderer::layer_);
}

Renderer::~Renderer() {
  if (!hasInstances_) return;
  // The record is keyed by this address, so it must not outlive the renderer.
  if (Render* render = world().findService<Render>()) render->dropInstances(*this);
}

void Renderer::setSharedMaterial(MaterialRef m) {
  shared_ = std::move(m);
  // Drops slot 0's instance only; those in `rest` stay.
  if (Instances* all = instances()) all->first = {};
}

Renderer::Instances* Renderer::instances() const {
  return hasInstances_ ? Render::of(world()).instancesOf(*this) : nullptr;
}

Renderer::Instances& Renderer::makeInstances() {
  if (Instances* all = instances()) return *all;
  Instances& made = Render::of(world()).makeInstances(*this);
  hasInstances_ = true;
  return made;
}

bool Renderer::hasMaterialInstance() const {
  const Instances* all = instances();
  return all && all->first.madeFrom(shared_);
}

Material& Renderer::material() {
  Instance& in = makeInstances().first;
  if (!in.madeFrom(shared_)) {
    // A scene file or script may have replaced the shared material behind our back; the
    // old instance then belongs to a material the renderer no longer draws.
    in.instance = shared_ ? shared_->instantiate() : Material().instantiate();
    in.of = shared_;
  }
  return *in.instance;
}

const Material* Renderer::drawnMaterial() const {
  const Instances* all = instances();
  return all && all->first.madeFrom(shared_) ? all->first.instance.get() : shared_.get();
}

bool Renderer::isVisible() const {
  // Until the next pass rebuilds its tracked set, each call tests the cameras afresh.
  if (tracked_) return visible_;
  if (!isAwake()) return false;
  return Render::of(world()).visibleNow(const_cast<Renderer&>(*this));
}

bool Renderer::worldBounds(Bounds& out) const {
  const Transform& t = transform();
  Bounds local;
  if (!localBounds(local)) return false;
  out = transformBounds(local, t.position(), t.rotation(), t.lossyScale());
  return true;
}

void Renderer::awake() {
  // 40 becomes 31, so shifting a 32-bit culling mask by the layer stays in range.
  setLayer(layer_);  // a scene file may have written any number
  Render::of(world()).add(*this);
}

void Renderer::onDestroy() { Render::of(world()).remove(*this); }

}  // namespace sv
