#pragma once
// Mixes the world's playing audio sources into interleaved stereo floats. After every frame
// the main thread hands over the audio model's voices (sync); between syncs the audio
// thread's mix() advances each voice by itself, so sound stays smooth whatever the frame
// rate. A voice restarts when its source restarts and jumps when the source's place and
// the mixer's part by more than a fraction of a second (a seek); the listener pause holds
// every voice where it is, in silence; a muted voice goes on, unheard. The device calls
// mix() under its lock, and sync() runs under the same lock.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/audio/Audio.hpp"

namespace sv::desktop {

class Mixer {
 public:
  explicit Mixer(int outputRate = 48000) : rate_(outputRate > 0 ? outputRate : 48000) {}

  // The voices playing after this frame; voices missing from the list stop.
  void sync(const std::vector<AudioVoice>& voices, bool paused);
  void setMasterVolume(float v);
  float masterVolume() const { return master_; }
  int outputRate() const { return rate_; }
  std::size_t voiceCount() const { return voices_.size(); }
  // Seconds into its clip of the voice of this source; negative when it is not playing.
  double position(ObjectId source) const;

  // Writes `frames` stereo frames (2 floats each), replacing what was there. Voices that
  // reach their end without looping fall silent until the next sync says otherwise.
  void mix(float* out, int frames);

 private:
  struct Voice {
    AudioClipRef clip;
    double frame = 0.0;  // in the clip's frames
    float volume = 1.f;
    float pitch = 1.f;
    bool mute = false, loop = false, ended = false;
    std::uint32_t play = 0;
    bool seen = false;
  };
  static std::uint64_t keyOf(ObjectId id) { return (static_cast<std::uint64_t>(id.generation) << 32) | id.slot; }

  std::unordered_map<std::uint64_t, Voice> voices_;
  int rate_;
  float master_ = 1.f;
  bool paused_ = false;
};

}  // namespace sv::desktop
