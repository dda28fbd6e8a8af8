#pragma once
// The play state of a set of clips, shared by Animation (clips by name) and Animator
// (states by name): per clip its time, weight, speed and layer, cross-fades, and the curves
// of the playing clips applied to components of the animated object and of the objects
// below it.
//
// Blending: each frame a property takes the weighted mean of the values of the playing
// clips that drive it (weights as the cross-fades set them), so during a fade two clips
// that drive the same property mix smoothly. A property that no playing clip drives keeps
// the value it was last given; a clip that must undo another's pose drives the same
// properties. Curves are bound to their targets once, when their clip first plays: the
// frame path does no look-up and no allocation.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/animation/AnimatedProperties.hpp"
#include "platform/animation/AnimationClip.hpp"
#include "platform/core/Name.hpp"
#include "platform/core/Object.hpp"

namespace sv {

class GameObject;

// What a renderer reads to pose a model, and what the game's is-playing queries read.
struct ClipState {
  ClipRef clip;
  Name name;
  float time = 0.f;    // seconds into the clip: wrapped for Loop, held at the end for Clamp
  float weight = 0.f;  // 0..1; cross-fades move it
  float speed = 1.f;   // multiplies the frame time; finite
  int layer = 0;       // a play or cross-fade affects the clips of its own layer only
  bool enabled = false;  // playing
  bool finished = false;  // reached its end while held there (Clamp, or Once in an animator)

  float length() const { return clip ? clip->length() : 0.f; }
  // time / length in [0, 1] (0 for an empty clip).
  float normalizedTime() const { return length() > 0.f ? time / length() : 0.f; }

 private:
  friend class ClipPlayer;
  float targetWeight_ = 0.f;
  float fadeRate_ = 0.f;  // weight per second; 0 means the target applies at once
  bool bound_ = false;
  std::vector<std::uint32_t> curveBindings_;  // per curve of the clip, index into bindings_ (~0u: none)
};

class ClipPlayer {
 public:
  // Once clips stop at their end (Animation); with holdOnce they hold their last frame as
  // an animator's states do.
  explicit ClipPlayer(bool holdOnce) : holdOnce_(holdOnce) {}

  std::vector<ClipState>& states() { return states_; }
  const std::vector<ClipState>& states() const { return states_; }
  // Adds a state, or replaces the clip of the state of the same name; returns its index.
  std::size_t add(ClipRef clip, Name name);
  // Room for n states, so that adding them one by one leaves no spare capacity behind.
  void reserve(std::size_t n) { states_.reserve(n); }
  // Index of the state of this name, or -1.
  int find(Name name) const;

  // Plays at full weight at once; the other clips of its layer stop. A clip that was not
  // playing (or `restart`) starts at time 0.
  void play(std::size_t i, bool restart = false);
  // Fades this clip in over `fade` seconds and the other clips of its layer out; those stop
  // when their weight reaches 0. A fade of 0 or less is a play.
  void crossFade(std::size_t i, float fade, bool restart = false);
  void stop(std::size_t i);
  void stopAll();
  bool anyPlaying() const { return playing_ > 0; }

  // Advances the playing clips by dt seconds (already scaled) and applies their curves to
  // components of `owner`.
  void advance(float dt, GameObject& owner);
  // Asks the processor for the memory the next advance reads first (a hint, for a caller
  // that walks many players).
  void prefetch() const;

 private:
  static constexpr std::uint32_t kNoGroup = ~0u;
  // One driven property of one component, shared by every clip that drives it.
  struct Binding {
    Ref<Component> target;
    PropertySetter set = nullptr;  // a single value, or
    std::uint32_t group = kNoGroup;  // index into groups_, with the channel
    int channel = 0;
    float sum = 0.f, weight = 0.f;
    Component* live = nullptr;  // target as of targetsChecked_ (see liveTargets); set only
  };
  // A property written as a whole: its channels as read when first bound, then as driven.
  struct GroupBinding {
    Ref<Component> target;
    const PropertyGroup* group = nullptr;
    float value[PropertyGroup::kMaxChannels] = {};
    PropertyMemo memo;
    unsigned driven = 0;  // channels a playing clip drove this frame
    Component* live = nullptr;  // target as of targetsChecked_
  };
  void bind(ClipState& s, GameObject& owner);
  void accumulate(ClipState& s, float time, float weight);
  void apply();
  // The targets' pointers, looked up again only when an object was destroyed since: a
  // frame's writes then go straight to the parts, not through the object table first.
  void liveTargets() {
    if (targetsChecked_ != detail::objectFrees) refreshTargets();
  }
  void refreshTargets();
  std::uint32_t bindingFor(Component& target, const AnimatedProperty& property);

  // First, with the states' buffer beside it: what a game's is-playing query and an advance read first.
  std::uint32_t playing_ = 0;  // states enabled: asked by the game every frame
  bool holdOnce_;
  std::vector<ClipState> states_;
  std::vector<Binding> bindings_;
  std::vector<GroupBinding> groups_;
  std::vector<std::string> warnedPaths_;  // a missing child is reported once per player
  std::uint64_t targetsChecked_ = ~std::uint64_t{0};  // detail::objectFrees when `live` was filled
};

}  // namespace sv
