#pragma once
// Audio clips: float samples in [-1, 1], interleaved by channel, at a sample rate. Clips are
// found by name through the world's content source: clips registered by code first, else
// sounds/<name>.wav, read once and kept. Clips never change once
// made, so a sound backend may hold one (through its shared pointer) on another thread.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace sv {

class Content;
class AudioClip;
using AudioClipRef = std::shared_ptr<const AudioClip>;

class AudioClip {
 public:
  AudioClip() = default;
  // `samples` holds frames × channels values, frame by frame. A sample rate or channel
  // count below 1 becomes 1, a trailing partial frame is dropped, non-finite samples become
  // 0 and the rest are clamped to [-1, 1], so a mix never carries NaN.
  AudioClip(std::string name, int sampleRate, int channels, std::vector<float> samples);

  const std::string& name() const { return name_; }
  // Frames per second.
  int sampleRate() const { return sampleRate_; }
  int channels() const { return channels_; }
  // frames() × channels() values, interleaved.
  const std::vector<float>& samples() const { return samples_; }
  std::size_t frames() const { return samples_.size() / static_cast<std::size_t>(channels_); }
  // Seconds.
  float length() const { return static_cast<float>(lengthSeconds()); }
  double lengthSeconds() const { return static_cast<double>(frames()) / sampleRate_; }

  // A generated mono sine tone of `seconds` (0 for a non-finite or negative length).
  static AudioClip sine(std::string name, float frequency, float seconds, int sampleRate = 44100,
                        float amplitude = 0.5f);

  // ---- as an asset kind of the content source (see Content.hpp)
  static constexpr const char* kKind = "sound";
  static constexpr const char* kFolder = "sounds";
  static constexpr const char* kExtension = ".wav";
  static AudioClipRef fromFile(Content& content, std::string name, std::string_view bytes, std::string& why);
  // For game code that treats a missing sound as no sound: nullptr without a word when
  // there is none, and one warning when a file exists but cannot be read.
  static AudioClipRef load(Content& content, std::string_view name);

 private:
  std::string name_;
  int sampleRate_ = 44100;
  int channels_ = 1;
  std::vector<float> samples_;
};

}  // namespace sv
