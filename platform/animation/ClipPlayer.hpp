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
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/animation/AnimatedProperties.hpp"
#include "platform/animation/AnimationClip.hpp"
#include "platform/core/Name.hpp"
#include "platform/core/Object.hpp"

namespace sv {

class GameObject;

// Texts already reported (a missing part, an unknown clip name), kept out of line: most
// objects never report one, and an empty list would cost every animal of a herd three
// pointers.
class Reported {
 public:
  // True the first time a text is given, false after.
  bool first(std::string_view text) {
    if (!texts_) texts_ = std::make_unique<std::vector<std::string>>();
    for (const std::string& t : *texts_)
      if (t == text) return false;
    texts_->emplace_back(text);
    return true;
  }

 private:
  std::unique_ptr<std::vector<std::string>> texts_;
};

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
  bool fadeIn_ = false;   // the weight moves towards 1, else towards 0
  float fadeRate_ = 0.f;  // weight per second; 0 means the target applies at once
  // Which of the player's bindings each curve of the clip feeds, as an interned map (every
  // animal of a kind binds its clips alike, so one map serves the herd); 0: not bound yet.
  std::uint32_t curveMap_ = 0;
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
  // One property with a setter of one component, shared by every clip that drives it.
  struct SetterBinding {
    Ref<Component> target;
    PropertySetter set = nullptr;
    Component* live = nullptr;  // target as of targetsChecked_ (see liveTargets)
  };
  // A property written as a whole: its channels as read when first bound, then as driven.
  // The frame's sums live in a scratch of the thread, not here: a herd's players keep only
  // what lasts from one frame to the next.
  struct GroupBinding {
    Ref<Component> target;
    Component* live = nullptr;  // target as of targetsChecked_
    const PropertyGroup* group = nullptr;
    float value[PropertyGroup::kMaxChannels] = {};
    PropertyMemo memo;
    std::uint32_t part = 0;  // of a target that poses parts of its own
  };
  struct Scratch;  // a frame's sums, one per thread
  static Scratch& scratch();
  void bind(ClipState& s, GameObject& owner);
  void accumulate(const ClipState& s, float time, float weight, Scratch& sc);
  void apply(Scratch& sc);
  // The targets' pointers, looked up again only when an object was destroyed since: a
  // frame's writes then go straight to the parts, not through the object table first.
  void liveTargets() {
    if (targetsChecked_ != detail::objectFrees) refreshTargets();
  }
  void refreshTargets();
  // A curve's entry in a curve map: a group's channel, or a setter's index with kSetter set.
  std::uint32_t bindingFor(Component& target, const AnimatedProperty& property, std::uint32_t part = 0);
  // The part a path names on a component of an object at or below the owner that poses parts
  // of its own ("Neck/Head" of the model's renderer): its component and index, or false.
  static bool findPart(GameObject& owner, std::string_view path, Component*& target, std::uint32_t& part);

  // First, with the states' buffer beside it: what a game's is-playing query and an advance read first.
  std::uint32_t playing_ = 0;  // states enabled: asked by the game every frame
  bool holdOnce_;
  std::vector<ClipState> states_;
  std::vector<SetterBinding> setters_;
  std::vector<GroupBinding> groups_;
  Reported warnedPaths_;                              // a missing child is reported once per player
  std::uint64_t targetsChecked_ = ~std::uint64_t{0};  // detail::objectFrees when `live` was filled
};

}  // namespace sv
