/*
 * Holds the playback position of one clip, which the Audio service moves on each frame while the
 * source is in its list. Enabling joins that list and may start the clip; disabling stops, rewinds
 * and leaves it.
 */
#include "platform/audio/AudioSource.hpp"

#include <cmath>

#include "platform/audio/Audio.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Register.hpp"
#include "platform/core/World.hpp"
#include "platform/math/Scalar.hpp"

namespace sv {

SV_REGISTER_COMPONENT(AudioSource)

void AudioSource::describe(Describe<AudioSource>& d) {
  d.field("clip", &AudioSource::clip)
      .field("playOnAwake", &AudioSource::playOnAwake)
      .field("loop", &AudioSource::loop)
      .field("mute", &AudioSource::mute)
      .field("music", &AudioSource::music)
      .field("volume", &AudioSource::volume_)
      .field("pitch", &AudioSource::pitch_)
      .method("Play", &AudioSource::Play)
      .method("Stop", &AudioSource::Stop);
}

void AudioSource::setVolume(float v) { volume_ = std::isfinite(v) ? clamp01(v) : 1.f; }

// Kept to what a mixer can step through: not reversed, never stopped, at most three octaves.
void AudioSource::setPitch(float p) { pitch_ = std::isfinite(p) ? clamp(p, 0.05f, 8.f) : 1.f; }

// Without a clip the length is 0 and every position becomes 0, so the clip has to be assigned
// before the time.
void AudioSource::setTime(double seconds) {
  const double len = clip ? clip->lengthSeconds() : 0.0;
  time_ = std::isfinite(seconds) ? clamp(seconds, 0.0, len) : 0.0;
}

void AudioSource::play() {
  if (!clip) return;
  if (!isActiveAndEnabled()) {
    Log::write(LogLevel::Warning, "audio", "cannot play a disabled audio source on " + World::pathOf(gameObject()));
    return;
  }
  time_ = 0.0;
  playing_ = true;
  ++playCount_;
}

void AudioSource::stop() {
  playing_ = false;
  time_ = 0.0;
}

void AudioSource::awake() {
  // Scene files write the field directly.
  setVolume(volume_);
  // Each setter is fed its own field to apply its limits: a stored pitch of 20 becomes 8.
  setPitch(pitch_);
}

void AudioSource::onEnable() {
  world().service<Audio>().add(*this);
  if (playOnAwake) play();
}

void AudioSource::onDisable() {
  stop();
  if (auto* a = world().findService<Audio>()) a->remove(*this);
}

// Harmless after onDisable, since remove ignores a source that has no slot.
void AudioSource::onDestroy() {
  if (auto* a = world().findService<Audio>()) a->remove(*this);
}

void AudioSource::advance(double dt) {
  if (!playing_) return;
  if (!clip) return stop();  // the clip was taken away while playing
  const double len = clip->lengthSeconds();
  time_ += dt * pitch_;
  if (time_ < len) return;
  // The overshoot is kept, so a loop does not drift: at 1.9 s of a 2 s clip, 0.1 s at pitch 2
  // gives 2.1, which wraps to 0.1. A zero-length clip stops even when looping, as fmod by 0 would
  // give NaN.
  if (loop && len > 0.0)
    time_ = std::fmod(time_, len);
  else
    stop();
}

}  // namespace sv
