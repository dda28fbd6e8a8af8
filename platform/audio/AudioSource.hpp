#pragma once
// A sound player on a scene object. Sources run on unscaled time: a clip ends after its
// length whatever the time scale; only the listener pause (Audio::setPaused) holds them.
// A muted source goes on playing and advancing; it is only silent.
#include <cstdint>

#include "platform/audio/AudioClip.hpp"
#include "platform/core/Component.hpp"

namespace sv {

template <class T>
class Describe;

class AudioSource : public Behaviour {
  SV_COMPONENT(AudioSource, Behaviour)

 public:
  // Designer fields.
  AudioClipRef clip;        // by name in scene files
  bool playOnAwake = true;  // plays each time the source is enabled (when it has a clip)
  bool loop = false;
  bool mute = false;
  bool music = false;  // plays at the player's music volume instead of the effects volume

  // 0..1; values outside are clamped, a non-finite one becomes 1.
  float volume() const { return volume_; }
  // Playback speed: 2 plays an octave higher and twice as fast (an engine revving up).
  float pitch() const { return pitch_; }
  void setPitch(float p);
  void setVolume(float v);

  // Starts the clip from its beginning, also when it was playing. Does nothing without a
  // clip; a disabled source logs a warning and stays silent.
  void play();
  // Stops and rewinds.
  void stop();
  bool isPlaying() const { return playing_; }
  // Seconds of the clip played so far, in [0, clip length).
  double time() const { return time_; }
  // Clamped to the clip; a looping source keeps going from there.
  void setTime(double seconds);
  // Counts the plays (restarts included), so a mixer can tell a restart from a source that
  // kept playing.
  std::uint32_t playCount() const { return playCount_; }

  void awake() override;
  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;

  static void describe(Describe<AudioSource>& d);

 private:
  friend class Audio;
  // Called by the Audio service with the unscaled frame time.
  void advance(double dt);
  void Play() { play(); }
  void Stop() { stop(); }

  float volume_ = 1.f;
  float pitch_ = 1.f;
  double time_ = 0.0;
  bool playing_ = false;
  std::uint32_t playCount_ = 0;
  std::uint32_t slot_ = ~0u;  // in the Audio service
};

}  // namespace sv
