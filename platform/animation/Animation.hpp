#pragma once
// Clip animation on a model part: clips by name, play and cross-fade, is-playing. Time
// advances on scaled time after the routines of each frame (the Animations service), so a
// clip stands still while the time scale is 0. A renderer poses the model from states().
#include <string>
#include <string_view>
#include <vector>

#include "platform/animation/AnimationClip.hpp"
#include "platform/animation/ClipName.hpp"
#include "platform/animation/ClipPlayer.hpp"
#include "platform/core/Component.hpp"
#include "platform/core/Name.hpp"
#include "platform/core/SharedList.hpp"

namespace sv {

template <class T>
class Describe;

class Animation : public Behaviour {
  SV_COMPONENT(Animation, Behaviour)

 public:
  Animation();

  // Plays `clip` (by name) each time the component is enabled. Designer fields.
  bool playAutomatically = true;
  ClipName clip;

 private:
  // Here, in the room after the flag and the name, rather than in eight bytes of its own.
  std::uint32_t slot_ = ~0u;  // in the Animations service

 public:
  // Adds a clip, or replaces the clip of the same name (its play state is kept); the other
  // objects built from this one's template keep their clips.
  void addClip(AnimationClip c);
  // Shared: objects built from one template hold the same list of the same clips.
  const std::vector<ClipRef>& clips() const { return clips_.vector(); }

  // Unknown names log one warning per name and change nothing; the result says whether
  // the clip exists. Play: full weight at once, the other clips of its layer stop; a clip
  // already playing goes on from where it is, one that was not starts at 0.
  bool play(std::string_view name);
  bool play();  // the default clip
  // Fades the clip in over `fade` seconds of scaled time; the other clips of its layer fade
  // out and stop. A clip already playing keeps its time.
  bool crossFade(std::string_view name, float fade = 0.3f);
  // The same with an interned name, for callers that cross-fade every frame.
  bool crossFade(Name name, float fade = 0.3f);
  void stop();
  void stop(std::string_view name);
  bool isPlaying(std::string_view name) const;
  bool isPlaying(Name name) const;
  // True while any clip plays (fading-out clips included).
  bool isPlaying() const { return player_.anyPlaying(); }
  // Hints for callers that walk many animations (the service, a herd's think step): ask
  // for this object's play state (what isPlaying() reads), or for what that state points
  // to, a little before it is needed. They read nothing.
  void prefetchSelf() const { __builtin_prefetch(&player_); }
  void prefetchPlay() const { player_.prefetch(); }

  // Play state per clip, in the order of clips().
  const std::vector<ClipState>& states() const { return player_.states(); }
  // The play state of one clip; nullptr for an unknown name.
  const ClipState* state(std::string_view name) const;
  // Speed (finite; 1 is normal), layer and time of one clip; unknown names do nothing.
  void setSpeed(std::string_view name, float speed);
  void setLayer(std::string_view name, int layer);
  void setTime(std::string_view name, float seconds);

  void awake() override;
  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;

  static void describe(Describe<Animation>& d);

 private:
  friend class Animations;
  // Called by the Animations service once a frame with the scaled frame time.
  void advance(float dt);
  int index(std::string_view name) const;  // warns once for an unknown name
  int index(Name name) const;
  void warnUnknown(std::string_view name) const;
  void Play(std::string name) { play(name); }
  void CrossFade(std::string name) { crossFade(name); }
  void Stop() { stop(); }

  SharedList<ClipRef> clips_;
  ClipPlayer player_;
  mutable Reported warned_;
};

}  // namespace sv
