// Clip animation: cross-fades and is-playing against clip lengths and wrap modes, scaled
// time, curves, and clips configured from scene files.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <vector>

#include "platform/animation/Animation.hpp"
#include "platform/animation/Animations.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/World.hpp"
#include "platform/scene/SceneFiles.hpp"

namespace sv::test {
namespace {

// 1/64 s is exact in binary, so clip ends fall on known frames.
constexpr double kDt = 1.0 / 64.0;

// Gives each test one object with four clips that differ mainly in wrap mode. Tests start clips
// through `anim`, advance the whole world with `frames`, then read times and weights back from the
// clip states. Each test gets a fresh world, but cases looped inside one test share it and must
// clear what the previous case left playing.
class AnimationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    object = world.createObject("Lion");
    anim = object->addComponent<Animation>();
    anim->addClip(AnimationClip("idle", 1.f, WrapMode::Loop));
    anim->addClip(AnimationClip("walk", 0.5f, WrapMode::Loop));
    anim->addClip(AnimationClip("strike", 0.5f, WrapMode::Once));
    anim->addClip(AnimationClip("death", 0.5f, WrapMode::Clamp));
  }
  // Each frame is 1/64 s, so 32 frames land exactly on the end of a 0.5 s clip and 31 stop one
  // frame short of it.
  void frames(int n) {
    for (int i = 0; i < n; ++i) world.step(kDt);
  }
  // The state is dereferenced unchecked, so the name must be a clip that was added.
  float weight(std::string_view clip) const { return anim->state(clip)->weight; }
  World world;
  GameObject* object = nullptr;
  Animation* anim = nullptr;
};

// All three clips are 0.5 s long, so only the wrap mode can explain the differences. After 0.625 s
// the loop has wrapped to 0.625 - 0.5 = 0.125, the once clip has stopped and gone back to 0, and
// the clamped clip still counts as playing, held at 0.5.
TEST_F(AnimationTest, IsPlayingFollowsClipLengthAndWrapMode) {
  struct Case {
    const char* clip;
    bool playingAfterEnd;
    float timeAfterEnd;  // after 40 frames (0.625 s) of a 0.5 s clip
  };
  for (Case c : std::array{Case{"walk", true, 0.125f}, Case{"strike", false, 0.f}, Case{"death", true, 0.5f}}) {
    SCOPED_TRACE(c.clip);
    // The looping clip of the first case never ends by itself, so without this the next case would
    // start with it still playing.
    anim->stop();
    ASSERT_TRUE(anim->crossFade(c.clip));
    EXPECT_TRUE(anim->isPlaying(c.clip));
    frames(31);  // 0.484 s
    EXPECT_TRUE(anim->isPlaying(c.clip));
    EXPECT_TRUE(anim->isPlaying());
    frames(9);
    EXPECT_EQ(anim->isPlaying(c.clip), c.playingAfterEnd);
    EXPECT_EQ(anim->isPlaying(), c.playingAfterEnd);
    EXPECT_FLOAT_EQ(anim->state(c.clip)->time, c.timeAfterEnd);
  }
}

TEST_F(AnimationTest, AnyClipPlayingFollowsEveryWayClipsStartAndStop) {
  // The answer is kept rather than searched for, so every path that starts or stops a clip
  // must keep it: a start of a clip that is already playing counts once, a fade-out stops.
  struct Step {
    const char* what;
    std::function<void()> act;
    bool playing;
  };
  // The steps run in order on one component, and each relies on what the one before left playing.
  // If the doubled cross-fade to "death" counted twice, the single stop after it would still
  // report a playing clip. "idle" and "walk" first share a layer, so stopping "walk" leaves
  // nothing; once "idle" is on layer 1, stopping "walk" leaves "idle" playing.
  const std::vector<Step> steps = {
      {"play", [&] { anim->play("walk"); }, true},
      {"a cross-fade to a once clip", [&] { anim->crossFade("strike"); }, true},
      {"the fade-out and the clip's end", [&] { frames(40); }, false},
      {"two cross-fades to one clip", [&] { anim->crossFade("death"), anim->crossFade("death"); }, true},
      {"its stop", [&] { anim->stop("death"); }, false},
      {"a play over a play of its layer", [&] { anim->play("idle"), anim->play("walk"); }, true},
      {"a clip replaced while it plays", [&] { anim->addClip(AnimationClip("walk", 0.25f, WrapMode::Loop)); }, true},
      {"the replaced clip's stop", [&] { anim->stop("walk"); }, false},
      {"clips on two layers", [&] { anim->setLayer("idle", 1), anim->play("idle"), anim->play("walk"); }, true},
      {"one of them stopped", [&] { anim->stop("walk"); }, true},
      {"a stop of a clip that is not playing", [&] { anim->stop("strike"), anim->stop("walk"); }, true},
      {"all stopped", [&] { anim->stop(); }, false},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.act();
    // Recomputes the answer from the states' own flags, so the kept answer is held both to the
    // table and to the states it sums up.
    const bool any =
        std::any_of(anim->states().begin(), anim->states().end(), [](const ClipState& s) { return s.enabled; });
    EXPECT_EQ(anim->isPlaying(), step.playing);
    EXPECT_EQ(anim->isPlaying(), any);
  }
}

// Frame 31 is at 0.484 s and frame 32 at 0.5 s, so a stop that came one frame early or late would
// fail here.
TEST_F(AnimationTest, OnceClipStopsOnTheFrameItReachesItsEndAndCrossFadeRestartsIt) {
  anim->crossFade("strike");
  frames(31);
  EXPECT_TRUE(anim->isPlaying());
  frames(1);  // exactly 0.5 s
  EXPECT_FALSE(anim->isPlaying());
  // What an animal does when nothing plays: cross-fade again, from the beginning.
  anim->crossFade("strike");
  EXPECT_TRUE(anim->isPlaying("strike"));
  // Read before any step: the restart itself rewinds the clip, not the next frame.
  EXPECT_FLOAT_EQ(anim->state("strike")->time, 0.f);
  frames(16);
  EXPECT_FLOAT_EQ(anim->state("strike")->time, 0.25f);
}

TEST_F(AnimationTest, CrossFadeBlendsOverThreeTenthsAndStopsTheOtherClipsOfTheLayer) {
  // Has to come before the plays: on a shared layer, playing "walk" would stop "idle".
  anim->setLayer("idle", 1);
  anim->play("idle");
  anim->play("walk");
  EXPECT_TRUE(anim->isPlaying("idle")) << "another layer is left alone";
  frames(8);  // walk at 0.125 s, full weight
  anim->crossFade("death");
  EXPECT_TRUE(anim->isPlaying("walk"));
  // "walk" holds the full weight at this moment, so the incoming clip starts from zero and the
  // pose does not jump.
  EXPECT_FLOAT_EQ(weight("death"), 0.f);
  frames(10);  // 0.156 s of a 0.3 s fade
  EXPECT_NEAR(weight("death"), 0.156f / 0.3f, 0.01f);
  // The two weights stay complementary through the fade: about 0.52 for "death" leaves about 0.48
  // for "walk".
  EXPECT_NEAR(weight("walk") + weight("death"), 1.f, 1e-5f);
  EXPECT_TRUE(anim->isPlaying("walk")) << "a clip fading out still plays";
  frames(10);  // 0.3125 s: the fade is over
  EXPECT_FALSE(anim->isPlaying("walk"));
  EXPECT_FLOAT_EQ(weight("death"), 1.f);
  EXPECT_TRUE(anim->isPlaying("idle"));
  EXPECT_FLOAT_EQ(weight("idle"), 1.f);
}

// A repeated cross-fade to the clip already fading in must restart neither its time nor its fade.
// The 8 + 16 frames make 24/64 = 0.375 s, which is also past the 0.3 s fade. Had each call
// restarted the clip, the time would read 1/64 s.
TEST_F(AnimationTest, CrossFadeToThePlayingClipKeepsItsTime) {
  anim->crossFade("walk");
  frames(8);
  for (int i = 0; i < 16; ++i) {  // as a runner does, every frame
    anim->crossFade("walk");
    frames(1);
  }
  EXPECT_FLOAT_EQ(anim->state("walk")->time, 0.375f);
  EXPECT_FLOAT_EQ(weight("walk"), 1.f) << "faded in from nothing over 0.3 s, not held back by the repeats";
}

// At a scale of 1e-9, ten real seconds advance the clips by only 1e-8 s, well inside the 1e-6
// tolerance, so both scales must look like a standstill.
TEST_F(AnimationTest, ClipsAndFadesStandStillUnderTimeScaleZeroAndNearZero) {
  for (float scale : {0.f, 1e-9f}) {
    SCOPED_TRACE(scale);
    // The previous pass leaves the scale at zero, under which the set-up frames below would not
    // advance anything.
    world.setTimeScale(1.f);
    anim->stop();
    anim->play("walk");
    frames(4);
    anim->crossFade("strike");
    // Stops 0.0625 s into the 0.3 s fade, so both clips are still enabled and a fade that went on
    // by real time would show.
    frames(4);
    const float walkTime = anim->state("walk")->time, strikeWeight = weight("strike");
    world.setTimeScale(scale);
    frames(640);  // ten seconds of real time
    EXPECT_TRUE(anim->isPlaying("strike"));
    EXPECT_TRUE(anim->isPlaying("walk"));
    EXPECT_NEAR(anim->state("walk")->time, walkTime, 1e-6f);
    EXPECT_NEAR(weight("strike"), strikeWeight, 1e-6f);
  }
}

// The name is tried as text and as a `Name`, and both share a single warning. The failed
// cross-fade must not begin fading out "walk", which keeps its full weight.
TEST_F(AnimationTest, UnknownClipWarnsOnceAndChangesNothing) {
  anim->play("walk");
  LogCapture log;
  EXPECT_FALSE(anim->crossFade("fly"));
  EXPECT_FALSE(anim->crossFade(Name("fly")));
  EXPECT_FALSE(anim->isPlaying("fly"));
  EXPECT_EQ(log.lines().size(), 1u);
  EXPECT_TRUE(anim->isPlaying("walk"));
  EXPECT_FLOAT_EQ(weight("walk"), 1.f);
}

// Only the first and last four frames count: 8/64 = 0.125 s. Time spent disabled or inactive is
// not made up afterwards, and the clip resumes where it stood without being played again.
TEST_F(AnimationTest, DisabledOrInactiveAnimationDoesNotAdvance) {
  anim->play("walk");
  frames(4);
  anim->setEnabled(false);
  frames(4);
  EXPECT_FLOAT_EQ(anim->state("walk")->time, 0.0625f);
  anim->setEnabled(true);
  object->setActive(false);
  frames(4);
  EXPECT_EQ(world.service<Animations>().animationCount(), 0u);
  object->setActive(true);
  frames(4);
  EXPECT_FLOAT_EQ(anim->state("walk")->time, 0.125f);
}

// "rise" has the value 2t once its keys are in time order, and "sink" is a constant -1 from its
// single key. With equal weights at 0.5 s the blend is 0.5 * 1 + 0.5 * -1 = 0.
TEST_F(AnimationTest, CurvesDriveTheirPropertiesAndBlendDuringAFade) {
  AnimationClip rise("rise", 1.f, WrapMode::Once);
  rise.addCurve("Transform", "localPosition.y", {{1.f, 2.f}, {0.f, 0.f}});  // keys in any order
  anim->addClip(rise);
  AnimationClip sink("sink", 1.f, WrapMode::Loop);
  sink.addCurve("Transform", "localPosition.y", {{0.f, -1.f}});
  anim->addClip(sink);

  anim->play("rise");
  frames(32);
  EXPECT_NEAR(object->transform().localPosition().y, 1.f, 1e-5f);
  frames(32);  // ends: the last frame is applied, then the clip stops
  EXPECT_FALSE(anim->isPlaying());
  EXPECT_NEAR(object->transform().localPosition().y, 2.f, 1e-5f);

  anim->play("sink");
  anim->crossFade("rise", 1.f);
  frames(32);  // half way: rise at 0.5 s (value 1) and sink (-1), equal weights
  EXPECT_NEAR(object->transform().localPosition().y, 0.f, 1e-4f);
}

TEST_F(AnimationTest, CurveOnAMissingComponentIsSkippedWithOneWarning) {
  AnimationClip fade("fade", 1.f);
  fade.addCurve("NoSuchThing", "color.a", {{0.f, 1.f}});
  anim->addClip(fade);
  LogCapture log;
  anim->play("fade");
  frames(3);
  // Three frames were played, so a warning on every frame would give three lines.
  EXPECT_EQ(log.lines().size(), 1u);
  EXPECT_TRUE(anim->isPlaying("fade"));
}

// ---- scene files

class AnimationSceneTest : public ::testing::Test {
 protected:
  // Returns the parse error or the build error, and an empty string on success.
  std::string build(const std::string& text) {
    std::string error;
    auto doc = SceneDocument::parse("test.json", text, error);
    if (!doc) return error;
    buildObjects(world, *doc, error);
    return error;
  }
  World world;
};

TEST_F(AnimationSceneTest, ClipsWithLengthsAndWrapModesByNameLoadAndTheDefaultClipPlays) {
  // Registered before the build because the scene names "trot" by a bare string, which is looked
  // up in the world's content. The length of 0.75 checked below can only come from there.
  world.content().add(std::make_shared<const AnimationClip>("trot", 0.75f, WrapMode::Loop));
  ASSERT_EQ(build(R"({"objects": [{"name": "Zebra", "components": [{"type": "Animation", "clip": "graze",
      "clips": [{"name": "graze", "length": 2, "wrap": "Loop"}, {"name": "fall", "length": 0.5, "wrap": "Clamp"},
                {"name": "kick", "length": 0.25}, "trot"]}]}]})"),
            "");
  world.step(kDt);
  auto* anim = world.find("Zebra")->getComponent<Animation>();
  ASSERT_NE(anim, nullptr);
  ASSERT_EQ(anim->clips().size(), 4u);
  EXPECT_EQ(anim->clips()[1]->wrap(), WrapMode::Clamp);
  // "kick" gives no wrap mode, so this pins the default.
  EXPECT_EQ(anim->clips()[2]->wrap(), WrapMode::Once);
  EXPECT_FLOAT_EQ(anim->clips()[3]->length(), 0.75f);
  EXPECT_TRUE(anim->isPlaying("graze"));
  EXPECT_TRUE(anim->crossFade("trot"));
}

// A missing length is refused like a negative one, and an unknown key is an error rather than
// ignored. Only a fragment of each message is compared, so the rest of its wording may change.
TEST_F(AnimationSceneTest, BadClipsAreRefusedWithTheReason) {
  struct Case {
    const char* clips;
    const char* reason;
  };
  for (Case c : std::array{Case{R"([{"name": "a", "length": 1, "wrap": "Forever"}])", "\"Once\", \"Loop\", \"Clamp\""},
                           Case{R"([{"name": "a", "length": -1}])", "\"length\""},
                           Case{R"([{"name": "a"}])", "\"length\""}, Case{R"([{"length": 1}])", "\"name\""},
                           Case{R"([{"name": "a", "length": 1, "speed": 2}])", "no key \"speed\""},
                           Case{R"(["no-such-clip"])", "no-such-clip"}}) {
    SCOPED_TRACE(c.clips);
    std::string error =
        build(std::string(R"({"objects": [{"name": "A", "components": [{"type": "Animation", "clips": )") + c.clips +
              "}]}]}");
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    // A refused scene leaves no object behind, which also keeps the shared world clean for the
    // next case.
    EXPECT_EQ(world.find("A"), nullptr);
  }
}

}  // namespace
}  // namespace sv::test
