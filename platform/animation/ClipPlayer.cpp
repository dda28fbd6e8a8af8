#include "platform/animation/ClipPlayer.hpp"

#include <cmath>

#include "platform/core/GameObject.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/TypeInfo.hpp"
#include "platform/core/World.hpp"
#include "platform/math/Scalar.hpp"

namespace sv {
namespace {
constexpr std::uint32_t kUnbound = ~0u;
}

std::size_t ClipPlayer::add(ClipRef clip, Name name) {
  int existing = find(name);
  if (existing >= 0) {
    ClipState& s = states_[static_cast<std::size_t>(existing)];
    s.clip = std::move(clip);
    s.bound_ = false;
    s.curveBindings_.clear();
    if (s.time > s.length()) s.time = s.length();
    return static_cast<std::size_t>(existing);
  }
  ClipState s;
  s.clip = std::move(clip);
  s.name = name;
  states_.push_back(std::move(s));
  return states_.size() - 1;
}

int ClipPlayer::find(Name name) const {
  if (name.empty()) return -1;
  for (std::size_t i = 0; i < states_.size(); ++i)
    if (states_[i].name == name) return static_cast<int>(i);
  return -1;
}

void ClipPlayer::play(std::size_t i, bool restart) {
  ClipState& s = states_[i];
  for (std::size_t k = 0; k < states_.size(); ++k)
    if (k != i && states_[k].layer == s.layer) stop(k);
  if (!s.enabled || restart) {
    s.time = 0.f;
    s.finished = false;
  }
  s.enabled = true;
  s.weight = s.targetWeight_ = 1.f;
  s.fadeRate_ = 0.f;
}

void ClipPlayer::crossFade(std::size_t i, float fade, bool restart) {
  if (!(fade > 0.f) || !std::isfinite(fade)) return play(i, restart);
  ClipState& s = states_[i];
  const float rate = 1.f / fade;
  for (std::size_t k = 0; k < states_.size(); ++k) {
    ClipState& o = states_[k];
    if (k == i || o.layer != s.layer || !o.enabled) continue;
    o.targetWeight_ = 0.f;
    o.fadeRate_ = rate;
  }
  if (!s.enabled) s.weight = 0.f;
  if (!s.enabled || restart) {
    s.time = 0.f;
    s.finished = false;
  }
  s.enabled = true;
  s.targetWeight_ = 1.f;
  s.fadeRate_ = rate;
}

void ClipPlayer::stop(std::size_t i) {
  ClipState& s = states_[i];
  s.enabled = false;
  s.finished = false;
  s.time = s.weight = s.targetWeight_ = s.fadeRate_ = 0.f;
}

void ClipPlayer::stopAll() {
  for (std::size_t i = 0; i < states_.size(); ++i) stop(i);
}

bool ClipPlayer::anyPlaying() const {
  for (const ClipState& s : states_)
    if (s.enabled) return true;
  return false;
}

void ClipPlayer::bind(ClipState& s, GameObject& owner) {
  s.bound_ = true;
  s.curveBindings_.assign(s.clip ? s.clip->curves().size() : 0, kUnbound);
  for (std::size_t k = 0; k < s.curveBindings_.size(); ++k) {
    const AnimationCurve& curve = s.clip->curves()[k];
    const TypeInfo* type = TypeRegistry::find(curve.component);
    Component* target = type ? owner.getComponent(*type) : nullptr;
    PropertySetter set = target ? AnimatedProperties::find(target->type(), curve.property) : nullptr;
    if (!set) {
      // Once per clip and object: the binding is not retried until the clip is replaced.
      Log::write(LogLevel::Warning, "animation",
                 "clip \"" + s.clip->name() + "\" on " + World::pathOf(owner) + ": " +
                     (!type ? "no component type \"" + curve.component + "\""
                      : !target ? "no " + curve.component + " on the object"
                                : curve.component + " has no animatable property \"" + curve.property + "\"") +
                     "; the curve is skipped");
      continue;
    }
    std::uint32_t found = kUnbound;
    for (std::size_t b = 0; b < bindings_.size(); ++b)
      if (bindings_[b].target == target && bindings_[b].set == set) found = static_cast<std::uint32_t>(b);
    if (found == kUnbound) {
      found = static_cast<std::uint32_t>(bindings_.size());
      bindings_.push_back({Ref<Component>(target), set});
    }
    s.curveBindings_[k] = found;
  }
}

void ClipPlayer::accumulate(ClipState& s, float time, float weight) {
  if (!(weight > 0.f)) return;
  for (std::size_t k = 0; k < s.curveBindings_.size(); ++k) {
    if (s.curveBindings_[k] == kUnbound) continue;
    Binding& b = bindings_[s.curveBindings_[k]];
    b.sum += s.clip->curves()[k].evaluate(time) * weight;
    b.weight += weight;
  }
}

void ClipPlayer::advance(float dt, GameObject& owner) {
  if (!std::isfinite(dt) || dt < 0.f) dt = 0.f;
  for (std::size_t i = 0; i < states_.size(); ++i) {
    ClipState& s = states_[i];
    if (!s.enabled) continue;
    if (!s.bound_) bind(s, owner);
    const float len = s.length();
    const WrapMode wrap = s.clip ? s.clip->wrap() : WrapMode::Once;
    s.time += dt * s.speed;
    bool ended = false;
    if (wrap == WrapMode::Loop) {
      // Kept inside the clip so that long runs lose no precision.
      if (len > 0.f) {
        s.time = std::fmod(s.time, len);
        if (s.time < 0.f) s.time += len;
      } else {
        s.time = 0.f;
      }
    } else {
      bool reached = s.speed >= 0.f ? s.time >= len : s.time <= 0.f;
      s.time = clamp(s.time, 0.f, len);
      if (reached) {
        if (wrap == WrapMode::Once && !holdOnce_)
          ended = true;
        else
          s.finished = true;
      }
    }
    if (s.fadeRate_ > 0.f)
      s.weight = moveTowards(s.weight, s.targetWeight_, s.fadeRate_ * dt);
    else
      s.weight = s.targetWeight_;
    // A clip that ends this frame still shows its last frame: a fade ends fully faded.
    accumulate(s, s.time, s.weight);
    if (ended || (s.targetWeight_ <= 0.f && s.weight <= 0.f)) stop(i);
  }
  for (Binding& b : bindings_) {
    if (b.weight > 0.f)
      if (Component* c = b.target.get()) b.set(*c, b.sum / b.weight);
    b.sum = b.weight = 0.f;
  }
}

}  // namespace sv
