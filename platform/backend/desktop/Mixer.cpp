/*
 * Keeps one voice per source and turns the voices into clamped stereo samples. sync() copies the
 * wanted settings into the voices and moves a voice's place only on a restart, clip change or
 * seek. mix() then reads and advances the same voices, so the two must not overlap.
 */
#include "platform/backend/desktop/Mixer.hpp"

#include <algorithm>
#include <cmath>

namespace sv::desktop {

namespace {

// A source and its voice further apart than this were moved on purpose (setTime).
constexpr double kSeekSeconds = 0.25;

}  // namespace

void Mixer::setMasterVolume(float v) { master_ = std::isfinite(v) ? std::clamp(v, 0.f, 1.f) : 1.f; }

void Mixer::sync(const std::vector<AudioVoice>& voices, bool paused) {
  paused_ = paused;
  for (auto& [key, v] : voices_) v.seen = false;
  for (const AudioVoice& a : voices) {
    // Skipping here keeps null and empty clips out of the map, so mix() can use v.clip unchecked.
    if (!a.clip || a.clip->frames() == 0) continue;
    double rate = static_cast<double>(a.clip->sampleRate());
    auto [it, fresh] = voices_.try_emplace(keyOf(a.source));
    Voice& v = it->second;
    double wanted = std::isfinite(a.position) ? std::max(a.position, 0.0) * rate : 0.0;
    // At 48000 Hz the threshold is 12000 frames; smaller drift is left alone, since correcting it
    // would click.
    if (fresh || v.play != a.play || v.clip != a.clip || std::fabs(v.frame - wanted) > kSeekSeconds * rate) {
      v.clip = a.clip;
      v.frame = wanted;
      v.play = a.play;
      v.ended = false;
    }
    v.volume = std::isfinite(a.volume) ? std::clamp(a.volume, 0.f, 1.f) : 1.f;
    v.pitch = std::isfinite(a.pitch) ? std::clamp(a.pitch, 0.05f, 8.f) : 1.f;
    v.mute = a.mute;
    if (a.loop && v.ended) v.ended = false;
    v.loop = a.loop;
    v.seen = true;
  }
  // While paused the model lists no voices but every source keeps its place: keep ours.
  if (!paused) std::erase_if(voices_, [](const auto& kv) { return !kv.second.seen; });
}

double Mixer::position(ObjectId source) const {
  auto it = voices_.find(keyOf(source));
  if (it == voices_.end() || it->second.ended) return -1.0;
  return it->second.frame / static_cast<double>(it->second.clip->sampleRate());
}

void Mixer::mix(float* out, int frames) {
  if (frames <= 0) return;
  std::fill(out, out + static_cast<std::size_t>(frames) * 2, 0.f);
  if (paused_) return;
  for (auto& [key, v] : voices_) {
    if (v.ended) continue;
    const std::vector<float>& s = v.clip->samples();
    const auto channels = static_cast<std::size_t>(v.clip->channels());
    const std::size_t count = v.clip->frames();
    const auto n = static_cast<double>(count);
    // Clip frames per output frame: a 24000 Hz clip at 48000 Hz output and pitch 1 advances 0.5.
    double step = static_cast<double>(v.clip->sampleRate()) / static_cast<double>(rate_) * v.pitch;
    float gain = v.mute ? 0.f : v.volume * master_;
    for (int f = 0; f < frames; ++f) {
      if (v.frame >= n) {
        v.ended = true;
        break;
      }
      auto i = static_cast<std::size_t>(v.frame);
      float frac = static_cast<float>(v.frame - static_cast<double>(i));
      // The last frame blends toward frame 0 when looping, otherwise toward itself, so nothing
      // past the end is read.
      std::size_t j = i + 1 < count ? i + 1 : (v.loop ? 0 : i);
      float l0 = s[i * channels], l1 = s[j * channels];
      float r0 = channels > 1 ? s[i * channels + 1] : l0, r1 = channels > 1 ? s[j * channels + 1] : l1;
      out[2 * f] += (l0 + (l1 - l0) * frac) * gain;
      out[2 * f + 1] += (r0 + (r1 - r0) * frac) * gain;
      v.frame += step;
      // fmod copes with a step longer than the clip: place 23.5 in 10 frames becomes 3.5.
      if (v.loop && v.frame >= n) v.frame = std::fmod(v.frame, n);
    }
  }
  // Clamped after summing, as several voices together can exceed full scale.
  for (int i = 0; i < frames * 2; ++i) out[i] = std::clamp(out[i], -1.f, 1.f);
}

}  // namespace sv::desktop
