// The lion's claw overlay (a red flash and two scratch pictures, half a second apart) and
// the bare wandering runner.
#include <gtest/gtest.h>

#include <cmath>

#include "game/animals/Enemy.hpp"
#include "game/animals/LionClaw.hpp"
#include "platform/animation/Animation.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/World.hpp"
#include "platform/ui/Image.hpp"

namespace sv::game {
namespace {

// An eighth of a second: sums of it are exact, so half-second steps end on known frames.
constexpr double kFrame = 0.125;

// Showing the overlay is what starts the sequence, so setup leaves it hidden and each test can
// still change the picture list or the time scale first.
class Claw : public ::testing::Test {
 protected:
  void SetUp() override {
    overlay = world.createObject("Damaged");
    red = overlay->addComponent<Image>();
    for (const char* name : {"Scratch1", "Scratch2"}) {
      GameObject* p = world.createObject(name, &overlay->transform());
      p->addComponent<Image>();
      p->setActive(false);
      pictures.push_back(p);
    }
    // Hidden before LionClaw is added, so the component joins an inactive object and no sequence
    // is running when a test begins.
    overlay->setActive(false);
    claw = overlay->addComponent<LionClaw>();
    claw->image = {pictures[0], pictures[1]};
  }
  void seconds(double s) {
    // Adding 0.5 before the cast rounds to the nearest whole frame: 0.375 s gives 3.5, cut to 3
    // frames. A span of zero steps nothing, so the state right after showing can be checked.
    for (int i = 0; i < static_cast<int>(s / kFrame + 0.5); ++i) world.step(kFrame);
  }
  World world;
  GameObject* overlay = nullptr;
  Image* red = nullptr;
  std::vector<GameObject*> pictures;
  LionClaw* claw = nullptr;
};

TEST_F(Claw, FlashesAndScratchesHalfASecondApart) {
  struct Step {
    double at;  // seconds since the overlay was shown
    bool flash, first, second;
  };
  // Times are absolute and the loop steps only the difference, so going from 0.375 to 0.5 is a
  // single frame. The flash goes out between the two pictures, while a picture once shown stays.
  const Step steps[] = {{0.0, false, false, false}, {0.375, false, false, false}, {0.5, true, true, false},
                        {1.0, false, true, false},  {1.5, true, true, true},     {3.0, true, true, true}};
  overlay->setActive(true);
  // Setup never assigns redImage; by the time the overlay is shown the component holds the Image
  // on its own object.
  EXPECT_EQ(claw->redImage.get(), red);
  double now = 0.0;
  for (const Step& s : steps) {
    seconds(s.at - now);
    now = s.at;
    SCOPED_TRACE(s.at);
    EXPECT_EQ(red->enabled(), s.flash);
    EXPECT_EQ(pictures[0]->activeSelf(), s.first);
    EXPECT_EQ(pictures[1]->activeSelf(), s.second);
  }
}

TEST_F(Claw, HidingTheOverlayStopsTheSequenceAndAShowingStartsAfresh) {
  overlay->setActive(true);
  seconds(0.75);  // flash and first picture on
  overlay->setActive(false);
  // The second picture was due 0.75 s after the hiding, so two seconds would reveal a sequence
  // that kept running.
  seconds(2.0);
  EXPECT_TRUE(red->enabled());
  EXPECT_FALSE(pictures[1]->activeSelf());
  // The pictures are never hidden by the overlay: the next run starts with the first shown.
  overlay->setActive(true);
  // The flash left on by the first run is cleared by the showing itself, before any frame is
  // stepped.
  EXPECT_FALSE(red->enabled());
  EXPECT_TRUE(pictures[0]->activeSelf());
  seconds(1.5);
  EXPECT_TRUE(pictures[1]->activeSelf());
}

TEST_F(Claw, TooFewPicturesSkipTheMissingStep) {
  LogCapture log;
  claw->image = {pictures[0]};
  overlay->setActive(true);
  seconds(2.0);
  EXPECT_TRUE(pictures[0]->activeSelf());
  EXPECT_TRUE(red->enabled());
  // The number in the message is the zero-based index: with one entry, index 1 is the first one
  // missing.
  EXPECT_TRUE(log.contains("LionClaw on Damaged: no scratch picture 1 (image has 1)"));
}

TEST_F(Claw, StandsStillWhileTimeIsStopped) {
  world.setTimeScale(0.f);
  overlay->setActive(true);
  seconds(2.0);
  EXPECT_FALSE(red->enabled());
  EXPECT_FALSE(pictures[0]->activeSelf());
}

class Runner : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fixed seed makes the drawn goals repeat from run to run, so the exact extremes checked
    // below cannot come and go by chance.
    world.random().setSeed(7);
    GameObject* o = world.createObject("Runner");
    // A height other than zero shows that a goal's y is taken from the runner.
    o->transform().setPosition({0.f, 2.f, 0.f});
    GameObject* model = world.createObject("Model", &o->transform());
    clips = model->addComponent<Animation>();
    clips->playAutomatically = false;
    clips->addClip(AnimationClip("Run", 0.5f, WrapMode::Loop));
    clips->addClip(AnimationClip("Idle", 2.f, WrapMode::Loop));
    runner = o->addComponent<Enemy>();
    runner->Myself = &model->transform();
  }
  World world;
  Animation* clips = nullptr;
  Enemy* runner = nullptr;
};

TEST_F(Runner, RunsTowardGoalsDrawnNearTheOriginAtItsOwnHeight) {
  world.step(kFrame);
  EXPECT_TRUE(clips->isPlaying("Run"));
  int lowest = 1000, highest = -1000;
  for (int i = 0; i < 3000; ++i) {
    // Without this a goal would last at least 100 frames, and the loop would see far too few
    // draws.
    runner->timethink = 0;  // a fresh goal every frame
    const Vec3 before = runner->transform().position();
    world.step(kFrame);
    const Vec3 goal = runner->targetPosition;
    ASSERT_EQ(goal.x, std::floor(goal.x));
    ASSERT_EQ(goal.y, 2.f);
    ASSERT_GE(runner->timethink, 100);
    ASSERT_LT(runner->timethink, 500);
    for (float v : {goal.x, goal.z}) {
      lowest = std::min(lowest, static_cast<int>(v));
      highest = std::max(highest, static_cast<int>(v));
    }
    ASSERT_LE(distance(before, runner->transform().position()), runner->Speed * kFrame + 1e-4f);
  }
  // 3000 frames give 6000 coordinates over 400 whole values, about 15 draws for each, enough to
  // meet both ends.
  EXPECT_EQ(lowest, -200);
  EXPECT_EQ(highest, 199);
}

TEST_F(Runner, CountsFramesDownAndKeepsItsHeadingOnItsGoal) {
  runner->timethink = 3;
  runner->targetPosition = {0.f, 0.f, 0.f};  // its own spot
  const Quat heading = Quat::euler(0.f, 40.f, 0.f);
  runner->transform().setRotation(heading);
  for (int i = 0; i < 3; ++i) world.step(kFrame);
  // The third frame brings the count to 0 but draws nothing yet; the draw waits for a frame that
  // begins at 0.
  EXPECT_EQ(runner->timethink, 0);
  EXPECT_EQ(runner->transform().position(), Vec3(0.f, 2.f, 0.f));
  EXPECT_LT(Quat::angle(runner->transform().rotation(), heading), 1e-3f);
  world.step(kFrame);  // a goal is drawn now, and the runner turns toward it
  EXPECT_GE(runner->timethink, 100);
  EXPECT_TRUE(isFinite(runner->transform().forward()));
}

}  // namespace
}  // namespace sv::game
