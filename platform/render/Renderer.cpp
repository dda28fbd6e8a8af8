#include "platform/render/Renderer.hpp"

#include "platform/core/Register.hpp"
#include "platform/render/Render.hpp"

namespace sv {

SV_REGISTER_COMPONENT(Renderer)

void Renderer::describe(Describe<Renderer>& d) {
  d.field("material", &Renderer::shared_).field("layer", &Renderer::layer_);
}

void Renderer::setSharedMaterial(MaterialRef m) {
  shared_ = std::move(m);
  if (instances_) instances_->first = {};
}

Renderer::Instances& Renderer::makeInstances() {
  if (!instances_) instances_ = std::make_unique<Instances>();
  return *instances_;
}

Material& Renderer::material() {
  if (!hasMaterialInstance()) {
    // A scene file or script may have replaced the shared material behind our back; the
    // old instance then belongs to a material the renderer no longer draws.
    Instance& in = makeInstances().first;
    in.instance = shared_ ? shared_->instantiate() : Material().instantiate();
    in.of = shared_;
  }
  return *instances_->first.instance;
}

const Material* Renderer::drawnMaterial() const {
  return hasMaterialInstance() ? instances_->first.instance.get() : shared_.get();
}

bool Renderer::isVisible() const {
  if (tracked_) return visible_;
  if (!isAwake()) return false;
  return Render::of(world()).visibleNow(const_cast<Renderer&>(*this));
}

bool Renderer::worldBounds(Bounds& out) const { return worldBounds(transform(), out); }

bool Renderer::worldBounds(const Transform& t, Bounds& out) const {
  Bounds local;
  if (!localBounds(local)) return false;
  out = transformBounds(local, t.position(), t.rotation(), t.lossyScale());
  return true;
}

void Renderer::awake() {
  setLayer(layer_);  // a scene file may have written any number
  Render::of(world()).add(*this);
}

void Renderer::onDestroy() { Render::of(world()).remove(*this); }

}  // namespace sv
