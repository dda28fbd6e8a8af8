#pragma once
// Audio clips: float samples in [-1, 1], interleaved by channel, at a sample rate. Clips are
// found by name in one process-wide library: clips registered by code (generated sounds)
// first, else <content dir>/sounds/<name>.wav, read once and kept. Clips never change once
// made, so a sound backend may hold one (through its shared pointer) on another thread.
#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace sv {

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

  // ---- the library
  // The clip of this name: registered, else read from the content folder; nullptr with a
  // reason when neither exists or the file is not a WAV this reader takes. Names are plain
  // ("coin_bay", "music/track1"): absolute paths and ".." are refused.
  static AudioClipRef fromName(std::string_view name, std::string& why);
  // The same for game code that treats a missing sound as no sound: nullptr without a
  // word when there is none, and one warning when a file exists but cannot be read.
  static AudioClipRef load(std::string_view name);
  // Adds or replaces the clip of the same name; returns the stored clip.
  static AudioClipRef registerClip(AudioClip clip);
  // Drops every clip read from a file (registered ones stay), so files are read again.
  static void forgetLoaded();
  // The folder that holds sounds/: set here, else SAVANNA_CONTENT_DIR, else the source
  // tree's content/ folder. Setting an empty path goes back to that default.
  static std::filesystem::path contentDir();
  static void setContentDir(std::filesystem::path dir);

 private:
  std::string name_;
  int sampleRate_ = 44100;
  int channels_ = 1;
  std::vector<float> samples_;
};

}  // namespace sv
