/*
 * Plays named clips on one object by turning each name into an index into the player's state list;
 * the player then does the timing and blending. A clip lives in two places, the clip list (which
 * other objects may share) and this object's own play states, so adding one updates both. Enabling
 * registers the object with a world service and may start the default clip; disabling or
 * destroying takes it out again.
 */
#include "platform/animation/Animation.hpp"

#include <algorithm>
#include <cmath>

#include "platform/animation/Animations.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Register.hpp"
#include "platform/core/World.hpp"

namespace sv {

SV_REGISTER_COMPONENT(Animation)

void Animation::describe(Describe<Animation>& d) {
  // The bound methods are the private wrappers, which drop the bool result; CrossFade through this
  // route uses the default fade of 0.3 seconds.
  d.field("clips", &Animation::clips_)
      .field("playAutomatically", &Animation::playAutomatically)
      .field("clip", &Animation::clip)
      .method("Play", &Animation::Play)
      .method("CrossFade", &Animation::CrossFade)
      .method("Stop", &Animation::Stop);
}

Animation::Animation() : player_(false) {}

void Animation::addClip(AnimationClip c) {
  // Taken before the clip is moved from on the next line.
  Name name(c.name());
  auto stored = std::make_shared<const AnimationClip>(std::move(c));
  // The list may be the template's, which every other instance holds too: this object's
  // changed list is a new one.
  std::vector<ClipRef> list = clips_.vector();
  // The list may hold null entries, so each is tested before its name is read.
  auto it = std::find_if(list.begin(), list.end(), [&](const ClipRef& e) { return e && e->name() == stored->name(); });
  if (it != list.end())
    *it = stored;
  else
    list.push_back(stored);
  clips_ = std::move(list);
  player_.add(std::move(stored), name);
}

void Animation::awake() {
  // Clips set as designer fields before creation get their play states here.
  player_.reserve(std::max(player_.states().size(), clips_.size()));
  // Clips added by addClip before this point already have a state and are skipped. When two clips
  // share a name, the first gets the state.
  for (const ClipRef& c : clips_)
    if (c && player_.find(Name(c->name())) < 0) player_.add(c, Name(c->name()));
}

int Animation::index(std::string_view name) const {
  int i = player_.find(Name::find(name));
  if (i < 0) warnUnknown(name);
  return i;
}

int Animation::index(Name name) const {
  int i = player_.find(name);
  if (i < 0) warnUnknown(name.str());
  return i;
}

void Animation::warnUnknown(std::string_view name) const {
  if (!warned_.first(name)) return;
  Log::write(LogLevel::Warning, "animation",
             "no clip \"" + std::string(name) + "\" on " + World::pathOf(gameObject()) + "; nothing is played");
}

bool Animation::play(std::string_view name) {
  int i = index(name);
  if (i < 0) return false;
  player_.play(static_cast<std::size_t>(i));
  return true;
}

// With no default clip set this returns false without logging a warning.
bool Animation::play() { return clip.empty() ? false : play(clip); }

bool Animation::crossFade(std::string_view name, float fade) {
  int i = index(name);
  if (i < 0) return false;
  player_.crossFade(static_cast<std::size_t>(i), fade);
  return true;
}

bool Animation::crossFade(Name name, float fade) {
  int i = index(name);
  if (i < 0) return false;
  player_.crossFade(static_cast<std::size_t>(i), fade);
  return true;
}

void Animation::stop() { player_.stopAll(); }

void Animation::stop(std::string_view name) {
  if (int i = index(name); i >= 0) player_.stop(static_cast<std::size_t>(i));
}

bool Animation::isPlaying(std::string_view name) const { return isPlaying(Name::find(name)); }

// Asks the player directly instead of going through index(), so an unknown name answers false and
// logs nothing.
bool Animation::isPlaying(Name name) const {
  int i = player_.find(name);
  return i >= 0 && player_.states()[static_cast<std::size_t>(i)].enabled;
}

const ClipState* Animation::state(std::string_view name) const {
  int i = player_.find(Name::find(name));
  return i >= 0 ? &player_.states()[static_cast<std::size_t>(i)] : nullptr;
}

void Animation::setSpeed(std::string_view name, float speed) {
  // The name is looked up first, so an unknown one still warns when the speed is not finite.
  if (int i = index(name); i >= 0 && std::isfinite(speed)) player_.states()[static_cast<std::size_t>(i)].speed = speed;
}

void Animation::setLayer(std::string_view name, int layer) {
  if (int i = index(name); i >= 0) player_.states()[static_cast<std::size_t>(i)].layer = layer;
}

void Animation::setTime(std::string_view name, float seconds) {
  if (int i = index(name); i >= 0 && std::isfinite(seconds)) {
    ClipState& s = player_.states()[static_cast<std::size_t>(i)];
    // For a clip of 2 seconds, 5 becomes 2 and -1 becomes 0. NaN would come through the clamp
    // unchanged, hence the finite test above.
    s.time = std::clamp(seconds, 0.f, s.length());
  }
}

void Animation::onEnable() {
  world().service<Animations>().add(*this);
  if (playAutomatically && !clip.empty()) play(clip);
}

void Animation::onDisable() {
  // The service may be absent here, in which case there is nothing to leave.
  if (auto* a = world().findService<Animations>()) a->remove(*this);
}

void Animation::onDestroy() {
  if (auto* a = world().findService<Animations>()) a->remove(*this);
}

void Animation::advance(float dt) { player_.advance(dt, gameObject()); }

}  // namespace sv
