/*
 * Builds clips from raw samples, a generated tone or WAV bytes, with the constructor as the one
 * place that enforces the sample rules. Loading by name asks the content source, which keeps what
 * it made, and falls back to a null clip.
 */
#include "platform/audio/AudioClip.hpp"

#include <cmath>
#include <numbers>
#include <optional>
#include <span>

#include "platform/audio/Wav.hpp"
#include "platform/core/Content.hpp"
#include "platform/core/Log.hpp"
#include "platform/math/Scalar.hpp"

namespace sv {

AudioClip::AudioClip(std::string name, int sampleRate, int channels, std::vector<float> samples)
    : name_(std::move(name)),
      sampleRate_(sampleRate < 1 ? 1 : sampleRate),
      channels_(channels < 1 ? 1 : channels),
      samples_(std::move(samples)) {
  // Rounds down to whole frames: 7 values in stereo become 6. The divisor is the member, already
  // raised to at least 1.
  samples_.resize(samples_.size() / static_cast<std::size_t>(channels_) * static_cast<std::size_t>(channels_));
  for (float& s : samples_) s = std::isfinite(s) ? clamp(s, -1.f, 1.f) : 0.f;
}

AudioClip AudioClip::sine(std::string name, float frequency, float seconds, int sampleRate, float amplitude) {
  if (sampleRate < 1) sampleRate = 1;
  // Capped at an hour so that a wild length cannot ask for all memory.
  double len = std::isfinite(seconds) && seconds > 0.f ? std::min(static_cast<double>(seconds), 3600.0) : 0.0;
  auto frames = static_cast<std::size_t>(std::llround(len * sampleRate));
  std::vector<float> s(frames);
  // Phase step per sample in radians; 441 Hz at 44100 samples per second repeats every 100
  // samples. Kept in double so that the phase stays accurate far into a long tone.
  const double w = 2.0 * std::numbers::pi * static_cast<double>(frequency) / sampleRate;
  for (std::size_t i = 0; i < frames; ++i) s[i] = amplitude * static_cast<float>(std::sin(w * static_cast<double>(i)));
  return AudioClip(std::move(name), sampleRate, 1, std::move(s));
}

AudioClipRef AudioClip::fromFile(Content&, std::string name, std::string_view bytes, std::string& why) {
  std::optional<AudioClip> clip =
      decodeWav(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), std::move(name), why);
  return clip ? std::make_shared<const AudioClip>(std::move(*clip)) : nullptr;
}

AudioClipRef AudioClip::load(Content& content, std::string_view name) {
  std::string why;
  if (AudioClipRef clip = content.find<const AudioClip>(name, why)) return clip;
  // Only a file that exists and does not decode is worth a word.
  std::string bytes, missing;
  // The second read only tells whether the file exists; the reason logged is the one the failed
  // find left in why.
  if (content.read(kFolder, name, kExtension, bytes, missing)) Log::write(LogLevel::Warning, "audio", why);
  return nullptr;
}

}  // namespace sv
