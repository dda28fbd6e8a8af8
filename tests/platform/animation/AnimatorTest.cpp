// Animator states by name: play restarts a state, a Once state holds its last frame,
// transitions on triggers, bools and clip ends, and states configured from scene files.
#include <gtest/gtest.h>

#include <array>

#include "platform/animation/Animator.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/World.hpp"
#include "platform/scene/SceneFiles.hpp"

namespace sv::test {
namespace {

// Drives an Animator through its states and reads the result from the object's x scale, which
// every fixture state animates. The fixture builds the object inactive, so a test can still edit
// states and transitions before `show` activates it and the Animator reads them. After that, tests
// play states or set parameters, step the world by 1/64 s and check the current state, its time
// and the scale. The last test builds its Animators from scene text instead.
constexpr double kDt = 1.0 / 64.0;

// The x scale runs linearly between the two values, so it tells how far the state has come:
// "fadeOut" goes from 1 to 0 in 0.5 s and reads 0.5 at 0.25 s.
AnimatorState state(std::string name, float length, WrapMode wrap, float from, float to) {
  AnimatorState s;
  s.name = std::move(name);
  s.clip = AnimationClip(s.name, length, wrap);
  s.clip.addCurve("Transform", "localScale.x", {{0.f, from}, {length, to}});
  return s;
}

class AnimatorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    object = world.createObject("Award");
    // Must come before the component is added; on an active object the Animator could be created
    // before its states are filled in.
    object->setActive(false);
    animator = object->addComponent<Animator>();
    animator->states.push_back(state("idle", 1.f, WrapMode::Loop, 1.f, 1.f));
    animator->states.push_back(state("fadeOut", 0.5f, WrapMode::Once, 1.f, 0.f));
  }
  // Creates the animator (it reads its states and transitions then) and shows it.
  void show() { object->setActive(true); }
  void frames(int n) {
    for (int i = 0; i < n; ++i) world.step(kDt);
  }
  float scale() const { return object->transform().localScale().x; }
  World world;
  GameObject* object = nullptr;
  Animator* animator = nullptr;
};

TEST_F(AnimatorTest, PlayByNameRunsTheStateFromItsStartAndAOnceStateHoldsItsEnd) {
  show();
  EXPECT_EQ(animator->currentState(), "idle");  // the first state, with no default given
  ASSERT_TRUE(animator->play("fadeOut"));
  frames(16);
  EXPECT_NEAR(scale(), 0.5f, 1e-5f);
  // Makes 64 frames, 1 s in all, twice the clip's length. The finished state stays current and
  // goes on holding the scale at 0.
  frames(48);
  EXPECT_TRUE(animator->isInState("fadeOut"));
  EXPECT_TRUE(animator->current()->finished);
  EXPECT_NEAR(scale(), 0.f, 1e-5f);
  // Played again (the next gate), it fades from the start once more.
  animator->play("fadeOut");
  frames(1);
  // One frame is 1/64 s of a 0.5 s fade, so 1/32 of the way.
  EXPECT_NEAR(scale(), 1.f - 1.f / 32.f, 1e-5f);
}

// The second call with the same name still fails but adds no line to the log.
TEST_F(AnimatorTest, UnknownStateWarnsOnceAndKeepsTheCurrentOne) {
  show();
  LogCapture log;
  EXPECT_FALSE(animator->play("fadeIn"));
  EXPECT_FALSE(animator->play("fadeIn"));
  EXPECT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(animator->currentState(), "idle");
}

TEST_F(AnimatorTest, TransitionsFollowTriggersBoolsAndClipEnds) {
  // An empty source state means any state. The first two entries form a loop: the trigger leads to
  // "fadeOut", and the end of its clip leads back to "idle".
  animator->transitions = {
      {"idle", "fadeOut", TransitionWhen::Trigger, "Fade", 0.f},
      {"fadeOut", "idle", TransitionWhen::End, "", 0.f},
      {"", "fadeOut", TransitionWhen::True, "Hidden", 0.f},
      {"", "nowhere", TransitionWhen::End, "", 0.f},
  };
  animator->defaultState = "idle";
  // Starts before `show`, because the transition to "nowhere" is reported when the Animator is
  // created.
  LogCapture log;
  show();
  EXPECT_EQ(log.lines().size(), 1u) << "the transition to a missing state is dropped with a word";
  frames(2);
  EXPECT_TRUE(animator->isInState("idle"));
  animator->setTrigger("Fade");
  frames(1);
  EXPECT_TRUE(animator->isInState("fadeOut"));
  EXPECT_FALSE(animator->getBool("Fade")) << "a transition uses its trigger up";
  // 0.625 s is more than the 0.5 s clip needs, so the end transition has been taken. The trigger
  // is already used up and cannot send it back.
  frames(40);
  EXPECT_TRUE(animator->isInState("idle"));

  animator->setBool("Hidden", true);
  frames(16);
  EXPECT_TRUE(animator->isInState("fadeOut"));
  // 16 frames give 0.25 s. If the bool, which is still true, entered the state anew each frame,
  // the time would never get past the first frame.
  EXPECT_FLOAT_EQ(animator->current()->time, 0.25f) << "an any-state bool enters once, not every frame";
}

// Eight frames into "fadeOut" the scale is 0.75, so a scale of 1 after switching the object off
// and on shows that "idle" is driving it again. With no default named, the first state serves.
TEST_F(AnimatorTest, EveryEnableStartsFromTheDefaultState) {
  show();
  animator->play("fadeOut");
  frames(8);
  object->setActive(false);
  object->setActive(true);
  EXPECT_TRUE(animator->isInState("idle"));
  frames(1);
  EXPECT_NEAR(scale(), 1.f, 1e-5f);
}

TEST(AnimatorScene, StatesAndTransitionsLoadFromASceneFileAndBadOnesAreRefused) {
  World world;
  // All builds go into the same world, and an empty result means success.
  auto build = [&](const std::string& animator) {
    std::string error;
    auto doc =
        SceneDocument::parse("t.json", R"({"objects": [{"name": "Count", "components": [)" + animator + "]}]}", error);
    if (doc) buildObjects(world, *doc, error);
    return error;
  };
  ASSERT_EQ(build(R"({"type": "Animator", "defaultState": "shown",
      "states": [{"name": "shown", "clip": {"name": "shown", "length": 1, "wrap": "Loop"}},
                 {"name": "fadeOut", "clip": {"name": "fade", "length": 0.5}, "speed": 2}],
      "transitions": [{"from": "fadeOut", "to": "shown", "when": "End"}]})"),
            "");
  world.step(kDt);
  auto* a = world.find("Count")->getComponent<Animator>();
  EXPECT_TRUE(a->isInState("shown"));
  a->play("fadeOut");
  for (int i = 0; i < 16; ++i) world.step(kDt);  // 0.25 s at speed 2 ends the 0.5 s clip
  // One more frame after the clip's end, so the check holds whether the end transition is taken on
  // the ending frame or the next.
  world.step(kDt);
  EXPECT_TRUE(a->isInState("shown"));

  struct Case {
    const char* animator;
    const char* reason;
  };
  // A trigger transition needs a parameter, while the "End" one above loads without it. The last
  // case gives a state no clip at all, and the error has to name that state.
  for (Case c : std::array{
           Case{R"({"type": "Animator", "states": [{"name": "s", "clip": {"name": "s", "length": 1}, "loop": 1}]})",
                "no key \"loop\""},
           Case{R"({"type": "Animator", "transitions": [{"to": "s", "when": "sometimes", "parameter": "p"}]})",
                "\"when\""},
           Case{R"({"type": "Animator", "transitions": [{"to": "s", "when": "Trigger"}]})", "\"parameter\""},
           Case{R"({"type": "Animator", "states": [{"name": "unregistered"}]})", "unregistered"}}) {
    SCOPED_TRACE(c.animator);
    std::string error = build(c.animator);
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace sv::test
