// Audio sources: unscaled time, the listener pause, restart, mute, loop, what a mixer
// reads, and sources and clips configured from scene files and content.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "platform/audio/Audio.hpp"
#include "platform/audio/AudioSource.hpp"
#include "platform/audio/Wav.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Register.hpp"
#include "platform/core/World.hpp"
#include "platform/scene/SceneFiles.hpp"

namespace sv::test {

// Restarts its source whenever it is not playing, as a playlist does, and counts the starts.
class Replayer : public Behaviour {
  SV_COMPONENT(Replayer, Behaviour)
 public:
  // Set by the test before the first step, since update uses it without a null check.
  AudioSource* source = nullptr;
  // The frame number of each start, so the difference between neighbours is the spacing in frames.
  std::vector<std::uint64_t> startFrames;
  // Polls once a frame and leaves a playing source alone, because play would restart it from zero.
  // A start is recorded only when the source was found idle.
  void update() override {
    if (source->isPlaying()) return;
    source->play();
    startFrames.push_back(world().time().frameCount);
  }
};
SV_REGISTER_COMPONENT(Replayer)

namespace {

// A power of two, so sums of steps are exact in binary: 32 steps make exactly 0.5 s, and the tests
// can name the very frame in which a clip ends.
constexpr double kDt = 1.0 / 64.0;

// Each test gets a fresh world with one source holding a half-second clip, which lasts 32 frames
// at normal pitch.
class AudioSourceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    object = world.createObject("Main Camera");
    source = object->addComponent<AudioSource>();
    // The clip arrives after the component was added, so nothing is playing yet and each test
    // chooses its own first play.
    source->clip = std::make_shared<const AudioClip>(AudioClip::sine("beep", 440.f, 0.5f, 8000));
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) world.step(kDt);
  }
  // Asks the audio service for what a mixer would be handed at this moment, collected into a new
  // list on each call.
  std::vector<AudioVoice> voices() {
    std::vector<AudioVoice> v;
    world.service<Audio>().voices(v);
    return v;
  }
  World world;
  GameObject* object = nullptr;
  AudioSource* source = nullptr;
};

TEST_F(AudioSourceTest, AClipEndsAfterItsLengthWhateverTheTimeScale) {
  // Normal, almost frozen and fully frozen game time must all give the same 32 frames. The turns
  // share one source, so each relies on the clip having ended in the turn before.
  for (float scale : {1.f, 1e-9f, 0.f}) {
    SCOPED_TRACE(scale);
    world.setTimeScale(scale);
    source->play();
    frames(31);  // 0.484 s of the 0.5 s clip
    EXPECT_TRUE(source->isPlaying());
    EXPECT_DOUBLE_EQ(source->time(), 31 * kDt);
    frames(1);
    EXPECT_FALSE(source->isPlaying());
    // A clip that ran out leaves its source at zero, not at 0.5.
    EXPECT_DOUBLE_EQ(source->time(), 0.0);
  }
}

TEST_F(AudioSourceTest, TheListenerPauseHoldsEverySourceWhereItIs) {
  source->play();
  frames(16);
  world.service<Audio>().setPaused(true);
  // Ten seconds, twenty times the clip's length: if the paused source advanced at all, it would
  // show in the time or end the clip.
  frames(640);
  EXPECT_TRUE(source->isPlaying());
  EXPECT_DOUBLE_EQ(source->time(), 0.25);
  EXPECT_TRUE(voices().empty()) << "nothing is heard while paused";
  world.service<Audio>().setPaused(false);
  // With the 16 frames before the pause this makes 31, one short of the end; the single frame
  // after it is the 32nd.
  frames(15);
  EXPECT_TRUE(source->isPlaying());
  frames(1);
  EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, PlayRestartsAMutedSourceStillPlaysAndALoopWraps) {
  source->play();
  frames(20);
  std::uint32_t plays = source->playCount();
  // Playing again while still playing goes back to zero and counts as a new play, so the count
  // tells a restart from a clip that simply ran on.
  source->play();
  EXPECT_DOUBLE_EQ(source->time(), 0.0);
  EXPECT_EQ(source->playCount(), plays + 1);

  // Muted at the very start of the restarted run, so all 32 frames pass in silence and still use
  // up the clip.
  source->mute = true;
  frames(31);
  EXPECT_TRUE(source->isPlaying()) << "muted is not stopped";
  frames(1);
  EXPECT_FALSE(source->isPlaying()) << "and a muted clip ends like any other";

  source->mute = false;
  source->loop = true;
  source->play();
  // The loop carries the remainder over instead of starting at zero: 0.625 - 0.5 leaves 0.125 s
  // into the second round.
  frames(40);  // 0.625 s
  EXPECT_TRUE(source->isPlaying());
  EXPECT_DOUBLE_EQ(source->time(), 0.125);
  source->stop();
  EXPECT_FALSE(source->isPlaying());
  EXPECT_DOUBLE_EQ(source->time(), 0.0);
}

TEST_F(AudioSourceTest, ANewClipStartsInTheFrameAfterThePreviousOneEnded) {
  source->playOnAwake = false;
  auto* r = object->addComponent<Replayer>();
  r->source = source;
  // Enough for three starts and more: with 32 frames a clip, 100 frames have room for starts 0,
  // 32, 64 and 96 frames after the first.
  frames(100);
  ASSERT_GE(r->startFrames.size(), 3u);
  // 32 frames of sound each: the first start, then every 32 frames, no gap and no overlap.
  EXPECT_EQ(r->startFrames[1] - r->startFrames[0], 32u);
  EXPECT_EQ(r->startFrames[2] - r->startFrames[1], 32u);
}

TEST_F(AudioSourceTest, TheMixerSeesEachPlayingSourceFromItsStart) {
  auto* second = world.createObject("Car")->addComponent<AudioSource>();
  // 200 interleaved samples in two channels are 100 frames, one second at 100 Hz, so the 8 steps
  // below stay inside the first round of the loop.
  second->clip = std::make_shared<const AudioClip>("stereo", 100, 2, std::vector<float>(200, 0.25f));
  second->mute = true;
  second->loop = true;
  // Above the range on purpose: the voice below reports 1.
  second->setVolume(4.f);
  // Having a clip is not enough to be heard; a source is listed once it plays. The muted one is
  // listed too, with its flag set.
  EXPECT_TRUE(voices().empty());

  source->play();
  second->play();
  std::vector<AudioVoice> v = voices();
  ASSERT_EQ(v.size(), 2u);
  for (const AudioVoice& voice : v) EXPECT_DOUBLE_EQ(voice.position, 0.0) << "played this frame: nothing lost";
  frames(8);
  v = voices();
  ASSERT_EQ(v.size(), 2u);
  // The order of the voices is not relied on, so the car's is picked by its source's id.
  const AudioVoice& car = v[0].source == second->objectId() ? v[0] : v[1];
  EXPECT_EQ(car.clip->channels(), 2);
  EXPECT_EQ(car.clip->sampleRate(), 100);
  EXPECT_EQ(car.clip->frames(), 100u);
  EXPECT_DOUBLE_EQ(car.position, 0.125);
  EXPECT_FLOAT_EQ(car.volume, 1.f);
  EXPECT_TRUE(car.mute);
  EXPECT_TRUE(car.loop);
  EXPECT_EQ(car.play, second->playCount());
}

// A pitched source runs through its clip that much faster (or slower), and the mixer is
// told the pitch; a pitch it cannot step through is kept in range.
TEST_F(AudioSourceTest, PitchSetsThePaceThroughTheClipAndReachesTheMixer) {
  // Pairs of the pitch asked for and the pitch kept. The range is 0.05 to 8, so zero and negative
  // values become 0.05: a clip neither stands still nor runs backwards.
  const std::array<std::pair<float, float>, 5> pitches{{
      {2.f, 2.f}, {0.5f, 0.5f}, {0.f, 0.05f}, {-3.f, 0.05f}, {100.f, 8.f}}};
  for (auto [asked, kept] : pitches) {
    SCOPED_TRACE(asked);
    source->setPitch(asked);
    EXPECT_FLOAT_EQ(source->pitch(), kept);
  }
  // The loop left the pitch at 8, so reading 1 shows that a value that is not a number resets it,
  // and neither keeps the old pitch nor lands on a limit.
  source->setPitch(std::nanf(""));
  EXPECT_FLOAT_EQ(source->pitch(), 1.f);

  source->setPitch(2.f);
  source->play();
  frames(8);
  // Time is counted in seconds of the clip, not of the world: 8 frames at pitch 2 cover 16 steps,
  // 0.25 s.
  EXPECT_DOUBLE_EQ(source->time(), 16 * kDt);
  ASSERT_EQ(voices().size(), 1u);
  EXPECT_FLOAT_EQ(voices()[0].pitch, 2.f);
  frames(8);  // 0.5 s of clip in a quarter of a second
  EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, DisablingStopsPlayOnAwakePlaysOnEnableAndADisabledSourceStaysSilent) {
  source->play();
  source->setEnabled(false);
  EXPECT_FALSE(source->isPlaying());
  // Captured from here on, so the one line expected below comes from playing a disabled source.
  LogCapture log;
  source->play();
  EXPECT_FALSE(source->isPlaying());
  EXPECT_EQ(log.lines().size(), 1u);
  source->setEnabled(true);  // playOnAwake is on by default
  EXPECT_TRUE(source->isPlaying());

  // A source added at run time gets its clip after it was enabled, so it waits for play.
  auto* added = world.createObject("Horn")->addComponent<AudioSource>();
  added->clip = source->clip;
  EXPECT_FALSE(added->isPlaying());
  added->play();
  EXPECT_TRUE(added->isPlaying());
  // Destroying the object also takes its source off the service's list, leaving the fixture's own.
  world.destroyImmediate(&added->gameObject());
  EXPECT_EQ(world.service<Audio>().sources().size(), 1u);
}

// ---- clips by name, scene files

class AudioContentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test's name is part of the path, so two tests of this fixture do not write into the same
    // folder.
    dir = std::filesystem::temp_directory_path() /
          ("savanna-audio-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir / "sounds");
    world.content().setRoot(dir);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  // The folder in rel must exist already, as opening a stream creates none.
  void writeBytes(const std::string& rel, const std::vector<std::uint8_t>& bytes) {
    std::ofstream(dir / rel, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                    static_cast<std::streamsize>(bytes.size()));
  }
  // Returns the error text, empty when all went well. A text that does not parse builds nothing.
  std::string build(const std::string& text) {
    std::string error;
    auto doc = SceneDocument::parse("t.json", text, error);
    if (doc) buildObjects(world, *doc, error);
    return error;
  }
  std::filesystem::path dir;
  World world;
};

TEST_F(AudioContentTest, ClipsLoadByNameFromTheSoundsFolderOnce) {
  writeBytes("sounds/coin_bay.wav", encodeWav(AudioClip::sine("x", 440.f, 0.25f, 16000)));
  AudioClipRef a = AudioClip::load(world.content(), "coin_bay");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->name(), "coin_bay");
  EXPECT_EQ(a->sampleRate(), 16000);
  EXPECT_FLOAT_EQ(a->length(), 0.25f);
  // Compares pointers, not contents: the second load must hand out the same clip.
  EXPECT_EQ(AudioClip::load(world.content(), "coin_bay"), a) << "read once and kept";

  LogCapture log;
  EXPECT_EQ(AudioClip::load(world.content(), "click_word"), nullptr);
  EXPECT_TRUE(log.lines().empty()) << "no such sound is no sound, not an error";
  // Only the first four bytes of a header. Unlike a missing file, one that is there but unreadable
  // is logged.
  writeBytes("sounds/broken.wav", {'R', 'I', 'F', 'F'});
  EXPECT_EQ(AudioClip::load(world.content(), "broken"), nullptr);
  EXPECT_EQ(log.lines().size(), 1u);

  std::filesystem::create_directories(dir / "outside");
  // A real, readable clip beside the sounds folder, so a name that did climb out would find
  // something and fail the test.
  writeBytes("outside/secret.wav", encodeWav(AudioClip::sine("x", 440.f, 0.1f, 8000)));
  std::string why;
  // Parent steps at the front, an absolute path, parent steps hidden behind a folder name, and a
  // backslash.
  for (const char* name : {"../outside/secret", "/etc/passwd", "a/../../outside/secret", "a\\b"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(world.content().find<const AudioClip>(name, why), nullptr);
  }
}

TEST_F(AudioContentTest, SourcesLoadFromSceneFilesWithClipsByName) {
  writeBytes("sounds/horn.wav", encodeWav(AudioClip::sine("x", 300.f, 1.f, 8000)));
  // The horn lasts a second and the car loops it, so it is still playing after the single step
  // below. A null clip is accepted and stays silent.
  ASSERT_EQ(build(R"({"objects": [
      {"name": "Car", "components": [{"type": "AudioSource", "clip": "horn", "loop": true, "volume": 0.5}]},
      {"name": "Wallet", "components": [{"type": "AudioSource", "clip": "horn", "playOnAwake": false, "mute": true}]},
      {"name": "Silent", "components": [{"type": "AudioSource", "clip": null}]}]})"),
            "");
  world.step(kDt);
  auto* car = world.find("Car")->getComponent<AudioSource>();
  auto* wallet = world.find("Wallet")->getComponent<AudioSource>();
  ASSERT_NE(car->clip, nullptr);
  EXPECT_EQ(car->clip->name(), "horn");
  EXPECT_TRUE(car->isPlaying());
  EXPECT_TRUE(car->loop);
  EXPECT_FLOAT_EQ(car->volume(), 0.5f);
  EXPECT_FALSE(wallet->isPlaying());
  EXPECT_TRUE(wallet->mute);
  EXPECT_FALSE(world.find("Silent")->getComponent<AudioSource>()->isPlaying());

  // An unknown name, unlike null, fails the build: the error names the clip and no object X
  // remains.
  std::string error = build(R"({"objects": [{"name": "X", "components": [{"type": "AudioSource", "clip": "no_such_sound"}]}]})");
  EXPECT_NE(error.find("no_such_sound"), std::string::npos) << error;
  EXPECT_EQ(world.find("X"), nullptr);
}

}  // namespace
}  // namespace sv::test
