#include "platform/audio/AudioClip.hpp"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>

#include "platform/audio/Wav.hpp"
#include "platform/core/Log.hpp"
#include "platform/math/Scalar.hpp"
#include "platform/scene/SceneFiles.hpp"

namespace sv {
namespace {

struct Library {
  std::map<std::string, AudioClipRef, std::less<>> registered;
  std::map<std::string, AudioClipRef, std::less<>> loaded;
  std::optional<std::filesystem::path> contentDir;
};

Library& library() {
  static Library l;
  return l;
}

// Names stay inside sounds/: no absolute paths, no "..", no backslashes or NULs that a
// file system might read differently.
bool safeName(std::string_view name) {
  if (name.empty() || name.front() == '/' || name.find_first_of(std::string_view("\\\0:", 3)) != std::string_view::npos)
    return false;
  std::filesystem::path p{std::string(name)};
  for (const auto& part : p)
    if (part == ".." || part == ".") return false;
  return true;
}

enum class Found { Clip, NoFile, Unreadable };

Found find(std::string_view name, AudioClipRef& out, std::string& why) {
  Library& l = library();
  if (auto it = l.registered.find(name); it != l.registered.end()) return out = it->second, Found::Clip;
  if (auto it = l.loaded.find(name); it != l.loaded.end()) return out = it->second, Found::Clip;
  if (!safeName(name)) return why = "\"" + std::string(name) + "\" is not a sound name", Found::NoFile;
  std::filesystem::path path = AudioClip::contentDir() / "sounds" / (std::string(name) + ".wav");
  std::ifstream in(path, std::ios::binary);
  if (!in)
    return why = "no audio clip named \"" + std::string(name) + "\" (none registered, no file " + path.string() + ")",
           Found::NoFile;
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::optional<AudioClip> clip = decodeWav(bytes, std::string(name), why);
  if (!clip) return why = path.string() + ": " + why, Found::Unreadable;
  out = std::make_shared<const AudioClip>(std::move(*clip));
  l.loaded[out->name()] = out;
  return Found::Clip;
}

}  // namespace

AudioClip::AudioClip(std::string name, int sampleRate, int channels, std::vector<float> samples)
    : name_(std::move(name)),
      sampleRate_(sampleRate < 1 ? 1 : sampleRate),
      channels_(channels < 1 ? 1 : channels),
      samples_(std::move(samples)) {
  samples_.resize(samples_.size() / static_cast<std::size_t>(channels_) * static_cast<std::size_t>(channels_));
  for (float& s : samples_) s = std::isfinite(s) ? clamp(s, -1.f, 1.f) : 0.f;
}

AudioClip AudioClip::sine(std::string name, float frequency, float seconds, int sampleRate, float amplitude) {
  if (sampleRate < 1) sampleRate = 1;
  // Capped at an hour so that a wild length cannot ask for all memory.
  double len = std::isfinite(seconds) && seconds > 0.f ? std::min(static_cast<double>(seconds), 3600.0) : 0.0;
  auto frames = static_cast<std::size_t>(std::llround(len * sampleRate));
  std::vector<float> s(frames);
  const double w = 2.0 * 3.14159265358979323846 * static_cast<double>(frequency) / sampleRate;
  for (std::size_t i = 0; i < frames; ++i) s[i] = amplitude * static_cast<float>(std::sin(w * static_cast<double>(i)));
  return AudioClip(std::move(name), sampleRate, 1, std::move(s));
}

std::filesystem::path AudioClip::contentDir() {
  Library& l = library();
  if (l.contentDir && !l.contentDir->empty()) return *l.contentDir;
  return SceneFiles::defaultContentDir();
}

void AudioClip::setContentDir(std::filesystem::path dir) { library().contentDir = std::move(dir); }

AudioClipRef AudioClip::registerClip(AudioClip clip) {
  auto stored = std::make_shared<const AudioClip>(std::move(clip));
  library().registered[stored->name()] = stored;
  return stored;
}

void AudioClip::forgetLoaded() { library().loaded.clear(); }

AudioClipRef AudioClip::fromName(std::string_view name, std::string& why) {
  AudioClipRef out;
  find(name, out, why);
  return out;
}

AudioClipRef AudioClip::load(std::string_view name) {
  AudioClipRef out;
  std::string why;
  if (find(name, out, why) == Found::Unreadable) Log::write(LogLevel::Warning, "audio", why);
  return out;
}

}  // namespace sv
