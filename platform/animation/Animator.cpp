/*
 * Runs a small state machine on top of a ClipPlayer: each state is one of the player's clips, and
 * current_ is the index of the state entered last. awake loads the designer states into the player
 * and turns the transitions into index pairs; onEnable joins the Animations list and enters the
 * starting state. From then on advance tests the transitions once a frame against current_ and the
 * parameters, then moves the clips. Direct plays, cross-fades and transitions all switch state
 * through enter. The last part converts states and transitions to and from JSON.
 */
#include "platform/animation/Animator.hpp"

#include <algorithm>
#include <cmath>

#include "platform/animation/Animations.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Register.hpp"
#include "platform/core/World.hpp"

namespace sv {

SV_REGISTER_COMPONENT(Animator)

void Animator::describe(Describe<Animator>& d) {
  d.field("states", &Animator::states)
      .field("transitions", &Animator::transitions)
      .field("defaultState", &Animator::defaultState)
      .method("Play", &Animator::Play)
      .method("SetTrigger", &Animator::SetTrigger)
      .method("ResetTrigger", &Animator::ResetTrigger);
}

// Makes the player hold a Once clip at its end and mark it finished. Stopping the clip would clear
// that flag, and End transitions test it.
Animator::Animator() : player_(true) {}

void Animator::addState(AnimatorState state) {
  // A known name reuses its slot in the player and a new one is appended, so indices in current_
  // and bound_ stay valid. The clip is copied here, before state is moved from below.
  std::size_t i = player_.add(std::make_shared<const AnimationClip>(state.clip), Name(state.name));
  player_.states()[i].speed = std::isfinite(state.speed) ? state.speed : 1.f;
  auto it = std::find_if(states.begin(), states.end(), [&](const AnimatorState& s) { return s.name == state.name; });
  if (it != states.end())
    *it = std::move(state);
  else
    states.push_back(std::move(state));
  // Rebinding lets a transition dropped earlier for want of this state take effect. Before awake
  // it can wait, as awake binds them all.
  if (isAwake()) bindTransitions();
}

// States go in before transitions are bound, because binding looks their names up in the player.
// If two states share a name, the later one's clip and speed win.
void Animator::awake() {
  for (const AnimatorState& s : states) {
    std::size_t i = player_.add(std::make_shared<const AnimationClip>(s.clip), Name(s.name));
    player_.states()[i].speed = std::isfinite(s.speed) ? s.speed : 1.f;
  }
  bindTransitions();
}

// Keeps the designer's order, which is also the priority: advance takes the first entry that
// matches.
void Animator::bindTransitions() {
  bound_.clear();
  for (const AnimatorTransition& t : transitions) {
    Bound b;
    b.from = t.from.empty() ? -1 : player_.find(Name::find(t.from));
    b.to = player_.find(Name::find(t.to));
    b.when = t.when;
    b.parameter = Name(t.parameter);
    b.duration = std::isfinite(t.duration) ? std::max(t.duration, 0.f) : 0.f;
    // A from of -1 means any state, but a failed lookup gives -1 too; testing the text keeps a
    // misspelt from from matching everywhere.
    if (b.to < 0 || (!t.from.empty() && b.from < 0)) {
      Log::write(LogLevel::Warning, "animation",
                 "animator on " + World::pathOf(gameObject()) + ": transition \"" + t.from + "\" -> \"" + t.to +
                     "\" names a state it does not have; it is ignored");
      continue;
    }
    bound_.push_back(b);
  }
}

int Animator::index(std::string_view state) const {
  int i = player_.find(Name::find(state));
  if (i >= 0) return i;
  if (warned_.first(state)) {
    Log::write(LogLevel::Warning, "animation",
               "no animator state \"" + std::string(state) + "\" on " + World::pathOf(gameObject()) + "; nothing is played");
  }
  return -1;
}

// Needs a valid index. The clip restarts even if the state is already current. current_ changes at
// once, so during a fade transitions are tested against the new state while the old one fades out.
void Animator::enter(int state, float duration) {
  current_ = state;
  if (duration > 0.f)
    player_.crossFade(static_cast<std::size_t>(state), duration, true);
  else
    player_.play(static_cast<std::size_t>(state), true);
}

bool Animator::play(std::string_view state) {
  int i = index(state);
  if (i < 0) return false;
  enter(i, 0.f);
  return true;
}

bool Animator::crossFade(std::string_view state, float duration) {
  int i = index(state);
  if (i < 0) return false;
  enter(i, std::isfinite(duration) ? duration : 0.f);
  return true;
}

std::string_view Animator::currentState() const {
  return current_ >= 0 ? player_.states()[static_cast<std::size_t>(current_)].name.str() : std::string_view{};
}

// Points into the player's list of states, so adding a state can invalidate it.
const ClipState* Animator::current() const {
  return current_ >= 0 ? &player_.states()[static_cast<std::size_t>(current_)] : nullptr;
}

Animator::Param* Animator::param(Name name) {
  for (Param& p : params_)
    if (p.name == name) return &p;
  return nullptr;
}

const Animator::Param* Animator::param(Name name) const {
  for (const Param& p : params_)
    if (p.name == name) return &p;
  return nullptr;
}

void Animator::setBool(std::string_view name, bool value) {
  Name n(name);
  if (Param* p = param(n)) {
    p->value = value;
    // The last setter decides the kind: after setBool, Trigger transitions ignore this name until
    // setTrigger is called again.
    p->trigger = false;
  } else {
    params_.push_back({n, value, false});
  }
}

bool Animator::getBool(std::string_view name) const {
  const Param* p = param(Name::find(name));
  return p && p->value;
}

void Animator::setTrigger(std::string_view name) {
  Name n(name);
  if (Param* p = param(n)) {
    p->value = true;
    p->trigger = true;
  } else {
    params_.push_back({n, true, true});
  }
}

void Animator::resetTrigger(std::string_view name) {
  if (Param* p = param(Name::find(name))) p->value = false;
}

// Parameters are not reset here, so a trigger set while disabled can still fire in the first frame
// after enabling.
void Animator::onEnable() {
  world().service<Animations>().add(*this);
  // Every enable starts from the default state, as a freshly shown object would.
  if (!defaultState.empty())
    play(defaultState);
  else if (!player_.states().empty())
    enter(0, 0.f);
}

void Animator::onDisable() {
  if (auto* a = world().findService<Animations>()) a->remove(*this);
}

void Animator::onDestroy() {
  // Does nothing if onDisable has already removed this animator, since its slot_ is then ~0u.
  if (auto* a = world().findService<Animations>()) a->remove(*this);
}

// At most one transition is taken per frame, before the clips move, so End sees the finished flag
// of the previous frame. With steps of 0.4 s, a 1 s Once clip at speed 1 is clamped to 1.0 and
// finished in the third frame; End fires in the fourth, which already moves the next clip to 0.4.
void Animator::advance(float dt) {
  for (const Bound& b : bound_) {
    if (b.from >= 0 && b.from != current_) continue;
    Param* p = param(b.parameter);
    bool go = false;
    switch (b.when) {
      case TransitionWhen::Trigger: go = p && p->trigger && p->value; break;
      // An any-state transition on a bool would re-enter its target every frame.
      case TransitionWhen::True: go = p && p->value && !(b.from < 0 && b.to == current_); break;
      // A parameter that was never set counts as false, so this can fire without any setBool call.
      case TransitionWhen::False: go = !(p && p->value) && !(b.from < 0 && b.to == current_); break;
      case TransitionWhen::End: go = current_ >= 0 && player_.states()[static_cast<std::size_t>(current_)].finished; break;
    }
    if (!go) continue;
    // Only the transition taken uses up its trigger; p is not null here because go required it.
    // Other triggers stay set for later frames.
    if (b.when == TransitionWhen::Trigger) p->value = false;
    enter(b.to, b.duration);
    break;
  }
  player_.advance(dt, gameObject());
}

// ---- designer fields

void FieldTraits<AnimatorState>::read(const AnimatorState& s, Json& out) {
  out = {{"name", s.name}, {"clip", s.clip.toJson()}, {"speed", s.speed}};
}

// Fills a local copy and assigns it only at the end, so a failed write leaves s untouched and the
// reason in why.
bool FieldTraits<AnimatorState>::write(AnimatorState& s, const Json& in, FieldContext& ctx, std::string& why) {
  if (!in.is_object()) return why = "an animator state { \"name\", \"clip\", \"speed\" }", false;
  AnimatorState out;
  auto name = in.find("name");
  if (name == in.end() || !name->is_string() || name->get<std::string>().empty())
    return why = "\"name\": a non-empty state name", false;
  out.name = name->get<std::string>();
  if (auto clip = in.find("clip"); clip != in.end()) {
    if (!AnimationClip::fromJson(*clip, out.clip, why, ctx.content())) return why = "\"clip\": " + why, false;
  } else {
    // Without a clip key the state's own name serves as the clip reference: { "name": "idle" }
    // loads the clip "idle".
    if (!AnimationClip::fromJson(Json(out.name), out.clip, why, ctx.content()))
      return why = "\"clip\": none given and " + why, false;
  }
  if (auto speed = in.find("speed"); speed != in.end()) {
    if (!speed->is_number() || !std::isfinite(speed->get<double>())) return why = "\"speed\": a finite number", false;
    out.speed = speed->get<float>();
  }
  // A misspelt key such as "sped" fails the write instead of silently leaving the speed at 1.
  for (auto it = in.begin(); it != in.end(); ++it)
    if (it.key() != "name" && it.key() != "clip" && it.key() != "speed")
      return why = "an animator state has no key \"" + it.key() + "\" (name, clip, speed)", false;
  s = std::move(out);
  return true;
}

void FieldTraits<AnimatorTransition>::read(const AnimatorTransition& t, Json& out) {
  // The value of when indexes the names list, so the enum and SV_ENUM_NAMES must keep the same
  // order.
  out = {{"from", t.from},
         {"to", t.to},
         {"when", std::string(EnumNames<TransitionWhen>::names[static_cast<int>(t.when)])},
         {"parameter", t.parameter},
         {"duration", t.duration}};
}

bool FieldTraits<AnimatorTransition>::write(AnimatorTransition& t, const Json& in, FieldContext& ctx, std::string& why) {
  if (!in.is_object()) return why = "a transition { \"from\", \"to\", \"when\", \"parameter\", \"duration\" }", false;
  AnimatorTransition out;
  for (auto it = in.begin(); it != in.end(); ++it) {
    const std::string& key = it.key();
    const Json& v = it.value();
    if (key == "from" || key == "to" || key == "parameter") {
      if (!v.is_string()) return why = "\"" + key + "\": a string", false;
      (key == "from" ? out.from : key == "to" ? out.to : out.parameter) = v.get<std::string>();
    } else if (key == "when") {
      if (!FieldTraits<TransitionWhen>::write(out.when, v, ctx, why)) return why = "\"when\": " + why, false;
    } else if (key == "duration") {
      if (!v.is_number() || !std::isfinite(v.get<double>()) || v.get<double>() < 0.0)
        return why = "\"duration\": seconds (0 or more)", false;
      out.duration = v.get<float>();
    } else {
      return why = "a transition has no key \"" + key + "\" (from, to, when, parameter, duration)", false;
    }
  }
  // Checked after the loop because keys may come in any order. With when absent it stays End, so {
  // "to": "idle" } alone is valid: from any state, once its clip finishes, with no fade.
  if (out.to.empty()) return why = "\"to\": the state to go to", false;
  if (out.when != TransitionWhen::End && out.parameter.empty())
    return why = "\"parameter\": the trigger or bool the transition tests", false;
  t = std::move(out);
  return true;
}

}  // namespace sv
