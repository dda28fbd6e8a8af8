// gen-sounds: writes the game's sounds into content/sounds/ as 16-bit WAV files, made from
// sine waves, noise and envelopes, so the game ships sound without downloading any. The
// output is the same on every run (the noise comes from a fixed-seed generator).
//
//   gen-sounds [OUTPUT_DIR]      default: content/sounds under the current folder
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <numbers>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.hpp"
#include "platform/audio/Wav.hpp"

namespace {

constexpr int kRate = 22050;
constexpr double kTau = 2.0 * std::numbers::pi;

// A small fixed-seed generator: the same noise on every machine.
struct Noise {
  std::uint32_t state = 0x9E3779B9u;
  float next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return static_cast<float>(state) / 2147483648.f - 1.f;
  }
};

using Samples = std::vector<float>;

Samples render(double seconds, const std::function<double(double t)>& f) {
  auto n = static_cast<std::size_t>(seconds * kRate);
  Samples s(n);
  for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<float>(f(static_cast<double>(i) / kRate));
  return s;
}

// Scales to a peak of `peak`.
void normalise(Samples& s, float peak) {
  float m = 0.f;
  for (float v : s) m = std::max(m, std::fabs(v));
  if (m > 0.f)
    for (float& v : s) v *= peak / m;
}

double attackRelease(double t, double length, double attack, double release) {
  if (t < attack) return t / attack;
  if (t > length - release) return std::max(0.0, (length - t) / release);
  return 1.0;
}

// A frequency that fits a whole number of cycles into the loop, so it joins without a click.
double loopFreq(double hz, double loopSeconds) { return std::round(hz * loopSeconds) / loopSeconds; }

Samples engine() {
  const double len = 2.0;
  // A four-stroke rumble: a low fundamental and its harmonics, with a slow wobble, all
  // periodic over the loop.
  double f0 = loopFreq(38.0, len), wob = loopFreq(3.0, len);
  Samples s = render(len, [&](double t) {
    double w = 1.0 + 0.15 * std::sin(kTau * wob * t);
    double v = 0.0;
    const double amps[] = {1.0, 0.6, 0.45, 0.3, 0.2, 0.12};
    for (int h = 1; h <= 6; ++h) v += amps[h - 1] * std::sin(kTau * f0 * h * t + h * 0.7);
    // Firing pulses: a sharp lobe per cycle gives the engine its bark.
    double phase = std::fmod(f0 * 2.0 * t, 1.0);
    v += 0.8 * std::exp(-phase * 14.0);
    return v * w;
  });
  normalise(s, 0.7f);
  return s;
}

Samples horn() {
  const double len = 0.7;
  // Two reed tones a major third apart, like a car's dual horn.
  Samples s = render(len, [&](double t) {
    double v = 0.0;
    for (double f : {415.0, 523.0})
      for (int h = 1; h <= 5; ++h) v += std::sin(kTau * f * h * t) / h;
    return std::tanh(v * 1.5) * attackRelease(t, len, 0.02, 0.08);
  });
  normalise(s, 0.6f);
  return s;
}

// The shot's report coming back from far off: darker (low-passed) copies, later and quieter,
// laid over the tail. The sound grows to hold the last one.
void addEchoes(Samples& s, std::initializer_list<std::pair<double, float>> echoes) {
  const Samples dry = s;
  for (auto [delay, gain] : echoes) {
    const auto offset = static_cast<std::size_t>(delay * kRate);
    if (s.size() < dry.size() + offset) s.resize(dry.size() + offset, 0.f);
    float low = 0.f;
    for (std::size_t i = 0; i < dry.size(); ++i) {
      low += (dry[i] - low) * 0.12f;
      s[i + offset] += low * gain;
    }
  }
}

Samples shot() {
  Noise noise;
  const double len = 0.9;
  double low = 0.0;
  Samples s = render(len, [&](double t) {
    double n = noise.next();
    low += (n - low) * 0.08;  // a darker copy for the tail
    double crack = n * std::exp(-t * 60.0);
    double boom = std::sin(kTau * 55.0 * t * (1.0 - 0.5 * t)) * std::exp(-t * 9.0);
    double tail = low * 3.0 * std::exp(-t * 4.5);
    return crack + 0.9 * boom + tail;
  });
  addEchoes(s, {{0.42, 0.35f}, {0.95, 0.18f}});
  normalise(s, 0.9f);
  return s;
}

// An animal taking fright: a sharp snort of breath and a short falling bark. One clip for
// every kind; each plays it at its own pitch (a rabbit high, an elephant low).
Samples alarm() {
  Noise noise;
  const double len = 0.45;
  double band = 0.0, prev = 0.0;
  Samples s = render(len, [&](double t) {
    double n = noise.next();
    band += (n - band) * 0.35;  // breath: noise with its lowest and highest parts taken off
    double breath = (band - prev) * 2.5 * std::exp(-t * 16.0);
    prev = band;
    double f = 520.0 - 260.0 * t / len;
    double bark = 0.0;
    for (int h = 1; h <= 4; ++h) bark += std::sin(kTau * f * h * t) / (h * h);
    return breath + 0.8 * bark * attackRelease(t, len, 0.015, 0.2) * (t > 0.06 ? 1.0 : 0.0);
  });
  normalise(s, 0.8f);
  return s;
}

// The second gun: a shorter, wider blast with more low thump and less crack than the rifle.
Samples shotgun() {
  Noise noise;
  const double len = 0.7;
  double low = 0.0;
  Samples s = render(len, [&](double t) {
    double n = noise.next();
    low += (n - low) * 0.15;
    double blast = low * 4.0 * std::exp(-t * 14.0);
    double thump = std::sin(kTau * 42.0 * t * (1.0 - 0.6 * t)) * std::exp(-t * 12.0);
    double crack = n * 0.5 * std::exp(-t * 90.0);
    return blast + thump + crack;
  });
  normalise(s, 0.9f);
  return s;
}

// The lion's roar: a low growl that swells and falls, rough with noise at its pitch.
Samples roar() {
  Noise noise;
  const double len = 1.6;
  double rough = 0.0;
  Samples s = render(len, [&](double t) {
    rough += (noise.next() - rough) * 0.05;
    double pitch = 95.0 + 35.0 * std::sin(std::numbers::pi * t / len);
    double phase = kTau * pitch * t;
    double voice = std::sin(phase) + 0.5 * std::sin(2.0 * phase + rough * 2.0) + 0.25 * std::sin(3.0 * phase);
    double env = std::sin(std::numbers::pi * std::min(1.0, t / len)) * attackRelease(t, len, 0.15, 0.4);
    return voice * (0.8 + 0.6 * rough) * env;
  });
  normalise(s, 0.85f);
  return s;
}

// A bullet striking flesh: a dull, short slap.
Samples hitFlesh() {
  Noise noise;
  const double len = 0.18;
  double low = 0.0;
  Samples s = render(len, [&](double t) {
    low += (noise.next() - low) * 0.2;
    return (low * 2.0 + std::sin(kTau * 140.0 * t) * 0.6) * std::exp(-t * 30.0);
  });
  normalise(s, 0.8f);
  return s;
}

// A bullet in the dirt: a brighter, gritty puff.
Samples hitGround() {
  Noise noise;
  const double len = 0.25;
  Samples s = render(len, [&](double t) { return noise.next() * std::exp(-t * 22.0) * (1.0 - std::exp(-t * 400.0)); });
  normalise(s, 0.6f);
  return s;
}

Samples click() {
  Noise noise;
  const double len = 0.06;
  Samples s = render(
      len, [&](double t) { return (std::sin(kTau * 1800.0 * t) * 0.7 + noise.next() * 0.3) * std::exp(-t * 160.0); });
  normalise(s, 0.5f);
  return s;
}

Samples coin() {
  const double len = 0.45;
  // B5 then E6: the bright two-note chime of a pickup.
  Samples s = render(len, [&](double t) {
    double f = t < 0.08 ? 987.77 : 1318.51;
    double t0 = t < 0.08 ? t : t - 0.08;
    double env = std::exp(-t0 * (t < 0.08 ? 10.0 : 7.0));
    return (std::sin(kTau * f * t) + 0.3 * std::sin(kTau * 2.0 * f * t)) * env * attackRelease(t, len, 0.003, 0.05);
  });
  normalise(s, 0.5f);
  return s;
}

// The cube pickup: two quick rising blips, like a short spoken "tick-tick".
Samples clickWord() {
  const double len = 0.22;
  Samples s = render(len, [&](double t) {
    double t0 = t < 0.09 ? t : t - 0.09;
    double f = t < 0.09 ? 1400.0 + 4000.0 * t0 : 2100.0 + 4000.0 * t0;
    return std::sin(kTau * f * t0) * std::exp(-t0 * 45.0) * attackRelease(t, len, 0.002, 0.02);
  });
  normalise(s, 0.5f);
  return s;
}

// A checkpoint gate: a short whoosh of filtered noise under a bright bell tone.
Samples gate() {
  Noise noise;
  const double len = 0.5;
  double low = 0.0;
  Samples s = render(len, [&](double t) {
    low += (noise.next() - low) * 0.15;
    double whoosh = low * 2.5 * std::sin(std::numbers::pi * std::min(1.0, t / 0.25));
    double bell = (std::sin(kTau * 1046.5 * t) + 0.4 * std::sin(kTau * 2093.0 * t)) * std::exp(-t * 6.0);
    return (0.5 * whoosh * (t < 0.25 ? 1.0 : 0.0) + bell) * attackRelease(t, len, 0.003, 0.05);
  });
  normalise(s, 0.55f);
  return s;
}

// A looping tune: a bass line, a melody and a soft beat over `bars` bars of four beats.
Samples music(double bpm, int bars, const std::vector<int>& melody, const std::vector<int>& bass, double brightness,
              bool drums) {
  const double beat = 60.0 / bpm;
  const double len = beat * 4.0 * bars;
  auto hz = [](int semitoneFromA4) { return 440.0 * std::pow(2.0, semitoneFromA4 / 12.0); };
  Noise noise;
  Samples s = render(len, [&](double t) {
    double v = 0.0;
    // Melody: eighth notes; a value below -40 is a rest.
    double eighth = beat / 2.0;
    auto mi = static_cast<std::size_t>(t / eighth) % melody.size();
    double mt = std::fmod(t, eighth);
    if (melody[mi] > -40) {
      double f = hz(melody[mi]);
      double env = std::exp(-mt * 5.0) * std::min(1.0, mt / 0.005);
      v += 0.35 * env * (std::sin(kTau * f * t) + brightness * 0.4 * std::sin(kTau * 2.0 * f * t));
    }
    // Bass: one note a beat.
    auto bi = static_cast<std::size_t>(t / beat) % bass.size();
    double bt = std::fmod(t, beat);
    double bf = hz(bass[bi]);
    v += 0.4 * std::exp(-bt * 2.5) * std::min(1.0, bt / 0.01) * std::sin(kTau * bf * t);
    if (drums) {
      // Kick on each beat, a shaker on the off-beats.
      v += 0.5 * std::sin(kTau * 60.0 * bt * (1.0 - bt)) * std::exp(-bt * 18.0);
      double ot = std::fmod(t + eighth, beat);
      if (ot < eighth) v += 0.08 * noise.next() * std::exp(-ot * 40.0);
    }
    // Fades of a few milliseconds at both ends keep the loop seam silent.
    return v * attackRelease(t, len, 0.004, 0.004);
  });
  normalise(s, 0.6f);
  return s;
}

// Gravel under rolling tyres: a low rumble of filtered noise, sparse grit (short clicks of
// stones flicked and crushed) over it; the car plays it faster the faster it goes. The seam
// joins without a click: the clip is made a little longer and its tail faded into its head.
Samples tyreRoll() {
  Noise noise;
  const double len = 1.5, fade = 0.1;
  double low = 0.0, band = 0.0, grit = 0.0;
  Samples s = render(len + fade, [&](double) {
    double n = noise.next();
    low += (n - low) * 0.03;
    band += (n - band) * 0.3;
    // A stone now and then: a sharp tick that dies within a few milliseconds.
    if (noise.next() > 0.985f) grit = 0.9 + 0.5 * noise.next();
    grit *= 0.86;
    return low * 5.0 + (band - low) * 0.6 + grit * noise.next();
  });
  const auto n = static_cast<std::size_t>(len * kRate), f = s.size() - n;
  for (std::size_t i = 0; i < f; ++i) {
    const float w = static_cast<float>(i) / static_cast<float>(f);
    s[i] = s[i] * w + s[n + i] * (1.f - w);
  }
  s.resize(n);
  normalise(s, 0.6f);
  return s;
}

// A skid on dry ground: a tyre's squeal that wavers and sinks, under a rasp of gravel
// scraped along, swelling in fast and fading out.
Samples skid() {
  Noise noise;
  const double len = 0.7;
  double band = 0.0, low = 0.0, phase = 0.0;
  Samples s = render(len, [&](double t) {
    double n = noise.next();
    band += (n - band) * 0.4;
    low += (band - low) * 0.1;
    double f = 880.0 - 180.0 * t / len + 25.0 * std::sin(kTau * 9.0 * t);
    phase += kTau * f / kRate;
    double squeal = std::sin(phase) + 0.35 * std::sin(2.0 * phase) + 0.15 * std::sin(3.0 * phase);
    double rasp = (band - low) * 2.2;
    return (0.45 * squeal + rasp) * attackRelease(t, len, 0.03, 0.35);
  });
  normalise(s, 0.7f);
  return s;
}

bool write(const std::filesystem::path& dir, const std::string& name, Samples s) {
  sv::AudioClip clip(name, kRate, 1, std::move(s));
  auto bytes = sv::encodeWav(clip);
  auto path = dir / (name + ".wav");
  std::ofstream f(path, std::ios::binary);
  f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!f) {
    std::fprintf(stderr, "gen-sounds: cannot write %s\n", path.string().c_str());
    return false;
  }
  std::printf("%-28s %6.2f s\n", path.string().c_str(), clip.lengthSeconds());
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::filesystem::path dir = argc > 1 ? argv[1] : "content/sounds";
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) {
    std::fprintf(stderr, "gen-sounds: cannot make %s: %s\n", dir.string().c_str(), ec.message().c_str());
    return 1;
  }
  // Semitones from A4: a pentatonic tune in A minor for the game, slower ones for the
  // pause and the statistics.
  const int R = -99;
  std::vector<int> gameMelody = {0,  3, 5, 7, 10, 7, 5,  3,  0,  R, 3, 5, 7, R, 5, 3,
                                 -2, 0, 3, 5, 3,  0, -2, -5, -2, R, 0, 3, 0, R, R, R};
  std::vector<int> gameBass = {-24, -24, -21, -19, -26, -26, -24, -19};
  std::vector<int> pauseMelody = {7, R, 3, R, 5, R, 0, R, 3, R, -2, R, 0, R, R, R};
  std::vector<int> pauseBass = {-24, -28, -26, -19};
  std::vector<int> statsMelody = {0, 4, 7, 12, 7, 4, 0, R, 2, 5, 9, 14, 9, 5, 2, R};
  std::vector<int> statsBass = {-21, -21, -16, -16, -19, -19, -14, -14};
  // The driving levels: two brisker tunes in D and in E minor.
  std::vector<int> driveMelody1 = {5, 9, 12, 9, 5, 9, 12, 14, 12, 9, 5, R, 7, 9, 5, R};
  std::vector<int> driveBass1 = {-19, -19, -14, -14, -16, -16, -12, -12};
  std::vector<int> driveMelody2 = {7, 10, 14, 10, 7, R, 5, 7, 10, 7, 5, 2, 0, 2, 5, R};
  std::vector<int> driveBass2 = {-17, -17, -20, -20, -22, -22, -15, -15};

  bool ok = true;
  ok &= write(dir, "engine", engine());
  ok &= write(dir, "horn", horn());
  ok &= write(dir, "tyre_roll", tyreRoll());
  ok &= write(dir, "skid", skid());
  ok &= write(dir, "shot", shot());
  ok &= write(dir, "shotgun", shotgun());
  ok &= write(dir, "roar", roar());
  ok &= write(dir, "alarm", alarm());
  ok &= write(dir, "hit_flesh", hitFlesh());
  ok &= write(dir, "hit_ground", hitGround());
  ok &= write(dir, "click", click());
  ok &= write(dir, "coin_bay", coin());
  ok &= write(dir, "music_game", music(112.0, 8, gameMelody, gameBass, 1.0, true));
  ok &= write(dir, "music_pause", music(72.0, 4, pauseMelody, pauseBass, 0.3, false));
  ok &= write(dir, "music_stats", music(100.0, 4, statsMelody, statsBass, 0.8, true));
  ok &= write(dir, "click_word", clickWord());
  ok &= write(dir, "gate", gate());
  ok &= write(dir, "music_drive1", music(126.0, 4, driveMelody1, driveBass1, 1.2, true));
  ok &= write(dir, "music_drive2", music(118.0, 4, driveMelody2, driveBass2, 0.9, true));
  return ok ? 0 : 1;
}
