#include "platform/animation/ClipPlayer.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Prefetch.hpp"
#include "platform/core/Transform.hpp"
#include "platform/core/TypeInfo.hpp"
#include "platform/core/World.hpp"
#include "platform/math/Scalar.hpp"

namespace sv {
namespace {
constexpr std::uint32_t kUnbound = ~0u;
}  // namespace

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
  if (!s.enabled) ++playing_;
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
  if (!s.enabled) ++playing_;
  s.enabled = true;
  s.targetWeight_ = 1.f;
  s.fadeRate_ = rate;
}

void ClipPlayer::stop(std::size_t i) {
  ClipState& s = states_[i];
  if (s.enabled) --playing_;
  s.enabled = false;
  s.finished = false;
  s.time = s.weight = s.targetWeight_ = s.fadeRate_ = 0.f;
}

void ClipPlayer::stopAll() {
  for (std::size_t i = 0; i < states_.size(); ++i) stop(i);
}

void ClipPlayer::bind(ClipState& s, GameObject& owner) {
  s.bound_ = true;
  s.curveBindings_.assign(s.clip ? s.clip->curves().size() : 0, kUnbound);
  for (std::size_t k = 0; k < s.curveBindings_.size(); ++k) {
    const AnimationCurve& curve = s.clip->curves()[k];
    if (curve.keys.empty()) continue;  // nothing to say: the property is left alone
    auto where = [&] { return "clip \"" + s.clip->name() + "\" on " + World::pathOf(owner) + ": "; };
    GameObject* object = &owner;
    if (!curve.path.empty()) {
      Transform* node = owner.transform().find(curve.path);
      if (!node) {
        // Every curve of a missing part would say the same: one line per path.
        if (std::find(warnedPaths_.begin(), warnedPaths_.end(), curve.path) == warnedPaths_.end()) {
          warnedPaths_.push_back(curve.path);
          Log::write(LogLevel::Warning, "animation",
                     where() + "no child \"" + curve.path + "\"; its curves are skipped");
        }
        continue;
      }
      object = &node->gameObject();
    }
    const TypeInfo* type = TypeRegistry::find(curve.component);
    Component* target = type ? object->getComponent(*type) : nullptr;
    const AnimatedProperty property =
        target ? AnimatedProperties::resolve(target->type(), curve.property) : AnimatedProperty{};
    if (!property) {
      // Once per clip and object: the binding is not retried until the clip is replaced.
      const std::string on = curve.path.empty() ? "the object" : "\"" + curve.path + "\"";
      Log::write(LogLevel::Warning, "animation",
                 where() +
                     (!type     ? "no component type \"" + curve.component + "\""
                      : !target ? "no " + curve.component + " on " + on
                                : curve.component + " has no animatable property \"" + curve.property + "\"") +
                     "; the curve is skipped");
      continue;
    }
    s.curveBindings_[k] = bindingFor(*target, property);
  }
  // A clip binds once in the player's life: the bindings are kept at their exact size
  // rather than with the spare room of their growth, times every animal of a herd.
  bindings_.shrink_to_fit();
  groups_.shrink_to_fit();
  targetsChecked_ = ~std::uint64_t{0};
}

std::uint32_t ClipPlayer::bindingFor(Component& target, const AnimatedProperty& property) {
  for (std::size_t b = 0; b < bindings_.size(); ++b) {
    const Binding& e = bindings_[b];
    if (e.target != &target) continue;
    if (property.set ? e.set == property.set
                     : e.group != kNoGroup && groups_[e.group].group == property.group && e.channel == property.channel)
      return static_cast<std::uint32_t>(b);
  }
  Binding binding{Ref<Component>(&target), property.set};
  if (property.group) {
    std::uint32_t g = kNoGroup;
    for (std::size_t i = 0; i < groups_.size(); ++i)
      if (groups_[i].target == &target && groups_[i].group == property.group) g = static_cast<std::uint32_t>(i);
    if (g == kNoGroup) {
      // The channels no clip drives keep the value the target has now.
      GroupBinding group{Ref<Component>(&target), property.group};
      property.group->read(target, group.value);
      g = static_cast<std::uint32_t>(groups_.size());
      groups_.push_back(group);
    }
    binding.group = g;
    binding.channel = property.channel;
  }
  bindings_.push_back(binding);
  return static_cast<std::uint32_t>(bindings_.size() - 1);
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
  // Nothing playing, nothing to pose: the sums are empty between frames, so the walk below
  // would change nothing. Most of a herd stands here once an unseen animal's clip has
  // ended (it stops thinking, so nobody starts the next one).
  if (playing_ == 0) return;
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
  apply();
}

void ClipPlayer::refreshTargets() {
  for (Binding& b : bindings_) b.live = b.set ? b.target.get() : nullptr;
  for (GroupBinding& g : groups_) g.live = g.target.get();
  targetsChecked_ = detail::objectFrees;
}

void ClipPlayer::apply() {
  // A model's driven parts are a dozen objects scattered over memory: asked for all at
  // once, their misses overlap instead of coming one after the other. A part is asked for
  // once, however many of its channels are driven. A transform's placement and the marks
  // of its writes fill about three lines.
  liveTargets();
  for (Binding& b : bindings_) {
    if (!(b.weight > 0.f)) continue;
    if (b.set) {
      if (b.live) prefetchLines(b.live);
    } else {
      GroupBinding& g = groups_[b.group];
      if (!g.driven && g.live) prefetchLines(g.live, 3 * kCacheLine);
      g.driven |= 1u << b.channel;
    }
  }
  for (Binding& b : bindings_) {
    if (b.weight > 0.f) {
      const float value = b.sum / b.weight;
      if (b.set) {
        // A setter may destroy objects (those of this player among them).
        liveTargets();
        if (b.live) b.set(*b.live, value);
      } else {
        groups_[b.group].value[b.channel] = value;
      }
    }
    b.sum = b.weight = 0.f;
  }
  for (GroupBinding& g : groups_) {
    if (!g.driven) continue;
    liveTargets();
    if (g.live) g.group->write(*g.live, g.value, g.driven, g.memo);
    g.driven = 0;
  }
}

void ClipPlayer::prefetch() const {
  if (playing_ == 0) return;  // its advance reads nothing more
  if (!states_.empty()) prefetchLines(states_.data());
  if (!bindings_.empty()) __builtin_prefetch(bindings_.data());
  if (!groups_.empty()) __builtin_prefetch(groups_.data());
}

}  // namespace sv
