#pragma once
// The audio service: the enabled audio sources of a world, the listener pause, and what a
// sound backend mixes. It plays nothing itself (see README.md for the mixer's contract).
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/audio/AudioClip.hpp"
#include "platform/core/Object.hpp"
#include "platform/core/System.hpp"

namespace sv {

class AudioSource;
class World;

// One playing source as a mixer sees it.
struct AudioVoice {
  AudioClipRef clip;       // samples, sample rate and channels; never null
  double position = 0.0;   // seconds into the clip
  float volume = 1.f;      // 0..1
  float pitch = 1.f;       // playback speed
  bool mute = false;       // plays on, silently
  bool loop = false;
  ObjectId source;         // the same across frames while the source lives
  std::uint32_t play = 0;  // changes when the source restarts
};

class Audio final : public System {
 public:
  explicit Audio(World&) {}

  // Sources advance at the start of each frame, by the real time that frame took, so a
  // clip started during a frame is still at its beginning when the backend reads it after
  // that frame, and a clip that ran out is not playing for any behaviour of the frame.
  void beginFrame(World& world) override;

  // The listener pause: every source holds its place (and keeps reporting isPlaying), and
  // nothing is heard until it is lifted. Per world; off at first.
  void setPaused(bool paused) { paused_ = paused; }
  bool paused() const { return paused_; }

  // The player's volumes: music sources (AudioSource::music) play at musicVolume, all
  // others at effectsVolume, times their own volume. Taken from the world's PlayerOptions at
  // the start of every frame when it has them; 1 otherwise.
  float musicVolume() const { return musicVolume_; }
  float effectsVolume() const { return effectsVolume_; }

  // Fills `out` (cleared first; its capacity is reused) with every playing source that has
  // a clip, in no particular order; empty while paused. Read after a frame.
  void voices(std::vector<AudioVoice>& out) const;

  // Enabled sources, playing or not.
  const std::vector<AudioSource*>& sources() const { return sources_; }

  // Called by the sources from onEnable / onDisable / onDestroy.
  void add(AudioSource& s);
  void remove(AudioSource& s);

 private:
  std::vector<AudioSource*> sources_;
  bool paused_ = false;
  float musicVolume_ = 1.f, effectsVolume_ = 1.f;
};

}  // namespace sv
