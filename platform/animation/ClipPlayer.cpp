#include "platform/animation/ClipPlayer.hpp"

#include <algorithm>
#include <cmath>
#include <deque>
#include <map>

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
constexpr std::uint32_t kSetter = 1u << 31;  // a curve map's entry names a setter binding
constexpr std::uint32_t kChannels = PropertyGroup::kMaxChannels;

// Curve maps by content, kept for the process's life as names are: the animals of a kind
// bind the same curves in the same order, so a herd holds a handful of maps, not one per
// clip of every animal. Id 0 is no map (a clip not bound yet).
struct CurveMaps {
  std::deque<std::vector<std::uint32_t>> maps{{}};  // deque: entries stay put as it grows
  std::map<std::vector<std::uint32_t>, std::uint32_t> ids;
};

CurveMaps& curveMaps() {
  static CurveMaps m;
  return m;
}

std::uint32_t internCurveMap(std::vector<std::uint32_t> map) {
  CurveMaps& m = curveMaps();
  if (auto it = m.ids.find(map); it != m.ids.end()) return it->second;
  const auto id = static_cast<std::uint32_t>(m.maps.size());
  m.maps.push_back(map);
  m.ids.emplace(std::move(map), id);
  return id;
}

const std::vector<std::uint32_t>& curveMap(std::uint32_t id) { return curveMaps().maps[id]; }

struct Sum {
  float value = 0.f, weight = 0.f;
};

}  // namespace

// The sums of one frame of one player: each driven channel's weighted values and weights,
// empty again once the player has applied them. Sized for the largest player seen.
struct ClipPlayer::Scratch {
  std::vector<Sum> channels;  // per group, kChannels each
  std::vector<Sum> setters;
  std::vector<unsigned> driven;  // per group: the channels a playing clip drove
  void fit(std::size_t groups, std::size_t setterCount) {
    if (channels.size() < groups * kChannels) channels.resize(groups * kChannels);
    if (driven.size() < groups) driven.resize(groups);
    if (setters.size() < setterCount) setters.resize(setterCount);
  }
};

ClipPlayer::Scratch& ClipPlayer::scratch() {
  thread_local Scratch s;
  return s;
}

std::size_t ClipPlayer::add(ClipRef clip, Name name) {
  int existing = find(name);
  if (existing >= 0) {
    ClipState& s = states_[static_cast<std::size_t>(existing)];
    s.clip = std::move(clip);
    s.curveMap_ = 0;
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
  s.weight = 1.f;
  s.fadeIn_ = true;
  s.fadeRate_ = 0.f;
}

void ClipPlayer::crossFade(std::size_t i, float fade, bool restart) {
  if (!(fade > 0.f) || !std::isfinite(fade)) return play(i, restart);
  ClipState& s = states_[i];
  const float rate = 1.f / fade;
  for (std::size_t k = 0; k < states_.size(); ++k) {
    ClipState& o = states_[k];
    if (k == i || o.layer != s.layer || !o.enabled) continue;
    o.fadeIn_ = false;
    o.fadeRate_ = rate;
  }
  if (!s.enabled) s.weight = 0.f;
  if (!s.enabled || restart) {
    s.time = 0.f;
    s.finished = false;
  }
  if (!s.enabled) ++playing_;
  s.enabled = true;
  s.fadeIn_ = true;
  s.fadeRate_ = rate;
}

void ClipPlayer::stop(std::size_t i) {
  ClipState& s = states_[i];
  if (s.enabled) --playing_;
  s.enabled = false;
  s.finished = false;
  s.fadeIn_ = false;
  s.time = s.weight = s.fadeRate_ = 0.f;
}

void ClipPlayer::stopAll() {
  for (std::size_t i = 0; i < states_.size(); ++i) stop(i);
}

void ClipPlayer::bind(ClipState& s, GameObject& owner) {
  std::vector<std::uint32_t> map(s.clip ? s.clip->curves().size() : 0, kUnbound);
  for (std::size_t k = 0; k < map.size(); ++k) {
    const AnimationCurve& curve = s.clip->curves()[k];
    if (curve.keys.empty()) continue;  // nothing to say: the property is left alone
    auto where = [&] { return "clip \"" + s.clip->name() + "\" on " + World::pathOf(owner) + ": "; };
    GameObject* object = &owner;
    if (!curve.path.empty()) {
      Transform* node = owner.transform().find(curve.path);
      if (!node) {
        // A part of a model rather than an object: its placement is what "Transform" means.
        Component* model = nullptr;
        std::uint32_t part = 0;
        if (findPart(owner, curve.path, model, part)) {
          const AnimatedProperty property = curve.component == "Transform"
                                                ? AnimatedProperties::resolvePart(model->type(), curve.property)
                                                : AnimatedProperty{};
          if (property.group) {
            map[k] = bindingFor(*model, property, part);
          } else {
            Log::write(LogLevel::Warning, "animation",
                       where() + "the part \"" + curve.path + "\" has no animatable " + curve.component +
                           " property \"" + curve.property + "\"; the curve is skipped");
          }
          continue;
        }
        // Every curve of a missing part would say the same: one line per path.
        if (warnedPaths_.first(curve.path)) {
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
    map[k] = bindingFor(*target, property);
  }
  s.curveMap_ = internCurveMap(std::move(map));
  // A clip binds once in the player's life: the bindings are kept at their exact size
  // rather than with the spare room of their growth, times every animal of a herd.
  setters_.shrink_to_fit();
  groups_.shrink_to_fit();
  scratch().fit(groups_.size(), setters_.size());
  targetsChecked_ = ~std::uint64_t{0};
}

bool ClipPlayer::findPart(GameObject& owner, std::string_view path, Component*& target, std::uint32_t& part) {
  // The model is on the owner or on an object below it: the names before a '/' are that
  // object's path and the rest its part's, the owner's own parts tried first.
  auto on = [&](const GameObject& holder, std::string_view rest) {
    for (Component* c : holder.components()) {
      const AnimatedProperties::PartFinder find = AnimatedProperties::partsOf(c->type());
      const int i = find ? find(*c, rest) : -1;
      if (i >= 0) {
        target = c;
        part = static_cast<std::uint32_t>(i);
        return true;
      }
    }
    return false;
  };
  if (on(owner, path)) return true;
  for (std::size_t cut = path.find('/'); cut != std::string_view::npos; cut = path.find('/', cut + 1))
    if (Transform* node = owner.transform().find(path.substr(0, cut));
        node && on(node->gameObject(), path.substr(cut + 1)))
      return true;
  return false;
}

std::uint32_t ClipPlayer::bindingFor(Component& target, const AnimatedProperty& property, std::uint32_t part) {
  if (property.set) {
    for (std::size_t i = 0; i < setters_.size(); ++i)
      if (setters_[i].target == &target && setters_[i].set == property.set)
        return static_cast<std::uint32_t>(i) | kSetter;
    setters_.push_back({Ref<Component>(&target), property.set});
    return static_cast<std::uint32_t>(setters_.size() - 1) | kSetter;
  }
  std::uint32_t g = 0;
  while (g < groups_.size() &&
         !(groups_[g].target == &target && groups_[g].group == property.group && groups_[g].part == part))
    ++g;
  if (g == groups_.size()) {
    // The channels no clip drives keep the value the target has now.
    GroupBinding group{Ref<Component>(&target), nullptr, property.group};
    group.part = part;
    property.group->read(target, part, group.value);
    groups_.push_back(group);
  }
  return g * kChannels + static_cast<std::uint32_t>(property.channel);
}

void ClipPlayer::accumulate(const ClipState& s, float time, float weight, Scratch& sc) {
  if (!(weight > 0.f)) return;
  const std::vector<std::uint32_t>& map = curveMap(s.curveMap_);
  if (map.empty()) return;
  const std::vector<AnimationCurve>& curves = s.clip->curves();
  for (std::size_t k = 0; k < map.size(); ++k) {
    const std::uint32_t e = map[k];
    if (e == kUnbound) continue;
    Sum& sum = e & kSetter ? sc.setters[e & ~kSetter] : sc.channels[e];
    sum.value += curves[k].evaluate(time) * weight;
    sum.weight += weight;
  }
}

void ClipPlayer::advance(float dt, GameObject& owner) {
  // Nothing playing, nothing to pose: the sums are empty between frames, so the walk below
  // would change nothing. Most of a herd stands here once an unseen animal's clip has
  // ended (it stops thinking, so nobody starts the next one).
  if (playing_ == 0) return;
  if (!std::isfinite(dt) || dt < 0.f) dt = 0.f;
  // Another thread's players may have sized this thread's scratch, or none yet.
  Scratch& sc = scratch();
  sc.fit(groups_.size(), setters_.size());
  for (std::size_t i = 0; i < states_.size(); ++i) {
    ClipState& s = states_[i];
    if (!s.enabled) continue;
    if (!s.curveMap_) bind(s, owner);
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
    const float target = s.fadeIn_ ? 1.f : 0.f;
    if (s.fadeRate_ > 0.f)
      s.weight = moveTowards(s.weight, target, s.fadeRate_ * dt);
    else
      s.weight = target;
    // A clip that ends this frame still shows its last frame: a fade ends fully faded.
    accumulate(s, s.time, s.weight, sc);
    if (ended || (!s.fadeIn_ && s.weight <= 0.f)) stop(i);
  }
  apply(sc);
}

void ClipPlayer::refreshTargets() {
  for (SetterBinding& b : setters_) b.live = b.target.get();
  for (GroupBinding& g : groups_) g.live = g.target.get();
  targetsChecked_ = detail::objectFrees;
}

void ClipPlayer::apply(Scratch& sc) {
  // A model's driven parts are a dozen objects scattered over memory: asked for all at
  // once, their misses overlap instead of coming one after the other. A part is asked for
  // once, however many of its channels are driven. A transform's placement and the marks
  // of its writes fill about three lines.
  liveTargets();
  for (std::size_t i = 0; i < groups_.size(); ++i) {
    GroupBinding& g = groups_[i];
    Sum* sums = &sc.channels[i * kChannels];
    unsigned driven = 0;
    for (int c = 0; c < g.group->channels; ++c) {
      if (sums[c].weight > 0.f) {
        driven |= 1u << c;
        g.value[c] = sums[c].value / sums[c].weight;
      }
      sums[c] = {};
    }
    sc.driven[i] = driven;
    if (driven && g.live) prefetchLines(g.live, 3 * kCacheLine);
  }
  for (std::size_t i = 0; i < setters_.size(); ++i)
    if (sc.setters[i].weight > 0.f && setters_[i].live) prefetchLines(setters_[i].live);
  for (std::size_t i = 0; i < setters_.size(); ++i) {
    const Sum sum = sc.setters[i];
    sc.setters[i] = {};
    if (!(sum.weight > 0.f)) continue;
    // A setter may destroy objects (those of this player among them).
    liveTargets();
    if (setters_[i].live) setters_[i].set(*setters_[i].live, sum.value / sum.weight);
  }
  for (std::size_t i = 0; i < groups_.size(); ++i) {
    const unsigned driven = sc.driven[i];
    if (!driven) continue;
    GroupBinding& g = groups_[i];
    liveTargets();
    if (g.live) g.group->write(*g.live, g.part, g.value, driven, g.memo);
  }
}

void ClipPlayer::prefetch() const {
  if (playing_ == 0) return;  // its advance reads nothing more
  if (!states_.empty()) prefetchLines(states_.data());
  if (!setters_.empty()) __builtin_prefetch(setters_.data());
  if (!groups_.empty()) __builtin_prefetch(groups_.data());
}

}  // namespace sv
