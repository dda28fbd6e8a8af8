#pragma once
// Animator states played by name ("fadeOut"), each with its clip, and a small parameter
// set: bools and triggers that designer transitions test once a frame. A state's Once clip
// holds its last frame, as the state stays current until something moves the animator on.
//
// JSON (designer fields):
//   "states": [ { "name": "idle", "clip": "idle" },
//               { "name": "fadeOut", "clip": { "name": "fade", "length": 1, "curves": [...] } } ],
//   "transitions": [ { "from": "idle", "to": "fadeOut", "when": "Trigger", "parameter": "Fade",
//                      "duration": 0.25 },
//                    { "from": "fadeOut", "to": "idle", "when": "End" } ],
//   "defaultState": "idle"
// "from" empty or absent means any state. "when": "Trigger" (the trigger is set; it is used
// up), "True" / "False" (the bool parameter), "End" (the state's Once or Clamp clip reached
// its end; a Loop clip never ends). A transition that names a missing state is dropped with
// a warning when the animator is created.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/animation/AnimationClip.hpp"
#include "platform/animation/ClipPlayer.hpp"
#include "platform/core/Component.hpp"

namespace sv {

template <class T>
class Describe;

struct AnimatorState {
  std::string name;
  AnimationClip clip;
  float speed = 1.f;
};

enum class TransitionWhen : std::uint8_t { Trigger, True, False, End };

struct AnimatorTransition {
  std::string from;  // empty: any state
  std::string to;
  TransitionWhen when = TransitionWhen::End;
  std::string parameter;  // the trigger or bool tested (not used by End)
  float duration = 0.f;   // cross-fade seconds; 0 switches at once
};

class Animator : public Behaviour {
  SV_COMPONENT(Animator, Behaviour)

 public:
  Animator();

  // Designer fields; states and transitions are read when the component is created.
  std::vector<AnimatorState> states;
  std::vector<AnimatorTransition> transitions;
  std::string defaultState;  // played on every enable; empty: the first state

  // Starts the state from its beginning; an unknown name logs one warning per name.
  bool play(std::string_view state);
  bool crossFade(std::string_view state, float duration);
  // The current state's name; empty before any state played.
  std::string_view currentState() const;
  bool isInState(std::string_view state) const { return !currentState().empty() && currentState() == state; }
  // The current state's clip state (time, weight, finished), or nullptr.
  const ClipState* current() const;
  const std::vector<ClipState>& clipStates() const { return player_.states(); }

  void setBool(std::string_view name, bool value);
  bool getBool(std::string_view name) const;
  // A trigger stays set until a transition uses it or it is reset.
  void setTrigger(std::string_view name);
  void resetTrigger(std::string_view name);

  // Adds a state after creation (code-built animators).
  void addState(AnimatorState state);

  void awake() override;
  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;

  static void describe(Describe<Animator>& d);

 private:
  friend class Animations;
  // Called by the Animations service once a frame with the scaled frame time: transitions
  // first, then the clips advance.
  void advance(float dt);
  struct Param {
    Name name;
    bool value = false;
    bool trigger = false;
  };
  struct Bound {
    int from = -1;  // -1: any state
    int to = -1;
    Name parameter;
    TransitionWhen when = TransitionWhen::End;
    float duration = 0.f;
  };
  int index(std::string_view state) const;
  Param* param(Name name);
  const Param* param(Name name) const;
  void bindTransitions();
  void enter(int state, float duration);
  void Play(std::string state) { play(state); }
  void SetTrigger(std::string name) { setTrigger(name); }
  void ResetTrigger(std::string name) { resetTrigger(name); }

  ClipPlayer player_;
  std::vector<Param> params_;
  std::vector<Bound> bound_;
  int current_ = -1;
  mutable Reported warned_;
  std::uint32_t slot_ = ~0u;  // in the Animations service
};

}  // namespace sv

SV_ENUM_NAMES(sv::TransitionWhen, "Trigger", "True", "False", "End");

namespace sv {

template <>
struct FieldTraits<AnimatorState> {
  static constexpr const char* kind = "animator state";
  static void read(const AnimatorState& s, Json& out);
  static bool write(AnimatorState& s, const Json& in, FieldContext& ctx, std::string& why);
};

template <>
struct FieldTraits<AnimatorTransition> {
  static constexpr const char* kind = "animator transition";
  static void read(const AnimatorTransition& t, Json& out);
  static bool write(AnimatorTransition& t, const Json& in, FieldContext& ctx, std::string& why);
};

}  // namespace sv
