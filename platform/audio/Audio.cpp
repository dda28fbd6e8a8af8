/*
 * Keeps a dense list of the enabled sources, moves their playback on once per frame and turns
 * those that play into voices for a mixer.
 */
#include "platform/audio/Audio.hpp"

#include "platform/audio/AudioSource.hpp"
#include "platform/core/World.hpp"
#include "platform/services/PlayerOptions.hpp"

namespace sv {

// Swap-remove: each source remembers its slot, so leaving costs O(1).
void Audio::add(AudioSource& s) {
  if (s.slot_ != ~0u) return;
  s.slot_ = static_cast<std::uint32_t>(sources_.size());
  sources_.push_back(&s);
}

// Clearing s.slot_ comes last because the moved source takes its value first, and s may itself be
// the last entry. With A, B, C in slots 0 to 2, removing A puts C in slot 0.
void Audio::remove(AudioSource& s) {
  if (s.slot_ == ~0u || s.slot_ >= sources_.size() || sources_[s.slot_] != &s) return;
  AudioSource* last = sources_.back();
  sources_[s.slot_] = last;
  last->slot_ = s.slot_;
  sources_.pop_back();
  s.slot_ = ~0u;
}

void Audio::beginFrame(World& world) {
  if (const PlayerOptions* options = world.findService<PlayerOptions>()) {
    musicVolume_ = options->values().musicVolume;
    effectsVolume_ = options->values().effectsVolume;
  }
  // Volumes are taken before this test, so they stay current through a pause.
  if (paused_) return;
  const double dt = world.time().unscaledDeltaTime;
  for (AudioSource* s : sources_) s->advance(dt);
}

void Audio::voices(std::vector<AudioVoice>& out) const {
  out.clear();
  if (paused_) return;
  for (const AudioSource* s : sources_) {
    if (!s->isPlaying() || !s->clip) continue;
    out.push_back({s->clip, s->time(), s->volume() * (s->music ? musicVolume_ : effectsVolume_), s->pitch(), s->mute,
                   s->loop, s->objectId(), s->playCount()});
  }
}

}  // namespace sv
