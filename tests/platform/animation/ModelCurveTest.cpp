// Curves that pose a model made of parts: rotations by Euler angle, curves that reach child
// objects by path, a clamped death pose, a missing part, blending of two clips on one
// rotation, and such curves read from scene files.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdint>
#include <limits>

#include "platform/animation/Animation.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/World.hpp"
#include "platform/scene/SceneFiles.hpp"

namespace sv::test {
namespace {

constexpr double kDt = 1.0 / 64.0;

AnimationCurve curve(std::string path, std::string property, std::vector<CurveKey> keys) {
  return AnimationCurve{"Transform", std::move(property), std::move(keys), std::move(path)};
}

// Degrees between a transform's local rotation and the rotation of these angles.
float offBy(const Transform& t, Vec3 angles) { return Quat::angle(t.localRotation(), Quat::euler(angles)); }

using QuatBits = std::array<std::uint32_t, 4>;
QuatBits bitsOf(Quat q) { return std::bit_cast<QuatBits>(std::array{q.w(), q.x(), q.y(), q.z()}); }

// A four-legged model: Model/Torso, Model/LegFL, Model/Neck/Head.
class ModelCurveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    model = world.createObject("Model");
    world.createObject("Torso", &model->transform());
    leg = &world.createObject("LegFL", &model->transform())->transform();
    neck = &world.createObject("Neck", &model->transform())->transform();
    head = &world.createObject("Head", neck)->transform();
    anim = model->addComponent<Animation>();
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) world.step(kDt);
  }
  World world;
  GameObject* model = nullptr;
  Transform* leg = nullptr;
  Transform* neck = nullptr;
  Transform* head = nullptr;
  Animation* anim = nullptr;
};

TEST_F(ModelCurveTest, WalkSwingsAChildLegOverItsLengthAndKeepsTheAnglesItDoesNotDrive) {
  leg->setLocalEulerAngles({0.f, 10.f, 0.f});  // a leg splayed outwards: the walk must keep that
  AnimationClip walk("walk", 1.f, WrapMode::Loop);
  walk.addCurve(curve("LegFL", "localEulerAngles.x", {{0.f, -30.f}, {0.5f, 30.f}, {1.f, -30.f}}));
  walk.addCurve(curve("Neck/Head", "localPosition.y", {{0.f, 0.f}, {0.5f, -0.2f}, {1.f, 0.f}}));
  anim->addClip(walk);
  anim->play("walk");
  struct Case {
    int frames;  // since the previous case
    float swing, headY;
  };
  for (Case c : std::array{Case{16, 0.f, -0.1f}, Case{16, 30.f, -0.2f}, Case{16, 0.f, -0.1f}, Case{16, -30.f, 0.f},
                           Case{16, 0.f, -0.1f}}) {  // the last one is into the second loop
    frames(c.frames);
    SCOPED_TRACE(anim->state("walk")->time);
    EXPECT_LT(offBy(*leg, {c.swing, 10.f, 0.f}), 0.05f);
    EXPECT_NEAR(head->localPosition().y, c.headY, 1e-4f);
  }
  EXPECT_LT(offBy(model->transform(), {0.f, 0.f, 0.f}), 1e-3f) << "curves with a path leave the animated object alone";
}

TEST_F(ModelCurveTest, AHeldPoseStopsMovingItsPartsButAPartMovedByCodeIsPosedAgain) {
  AnimationClip idle("idle", 1.f, WrapMode::Loop);
  idle.addCurve(curve("LegFL", "localEulerAngles.x", {{0.f, 12.f}}));
  idle.addCurve(curve("Neck/Head", "localPosition.y", {{0.f, 0.3f}}));
  anim->addClip(idle);
  anim->play("idle");
  frames(2);
  const std::uint32_t legStamp = leg->changeStamp(), headStamp = head->changeStamp();
  frames(3);
  // Nothing moved: the parts (and what hangs below them) were not invalidated.
  EXPECT_EQ(leg->changeStamp(), legStamp);
  EXPECT_EQ(head->changeStamp(), headStamp);
  leg->setLocalEulerAngles({0.f, 0.f, 0.f});
  head->setLocalPosition({0.f, 0.f, 0.f});
  frames(1);
  EXPECT_LT(offBy(*leg, {12.f, 0.f, 0.f}), 0.05f);
  EXPECT_FLOAT_EQ(head->localPosition().y, 0.3f);
}

TEST_F(ModelCurveTest, AnAxisNoClipDrivesKeepsWhatCodeGaveIt) {
  AnimationClip bob("bob", 1.f, WrapMode::Loop);
  bob.addCurve(curve("Neck/Head", "localPosition.y", {{0.f, 0.f}, {1.f, 1.f}}));
  bob.addCurve(curve("LegFL", "localScale.z", {{0.f, 2.f}}));
  anim->addClip(bob);
  anim->play("bob");
  frames(2);
  // Set by code after the clip bound its parts: the driven axes go on, the others stay.
  head->setLocalPosition({0.5f, 7.f, -0.25f});
  leg->setLocalScale({3.f, 4.f, 5.f});
  frames(16);
  EXPECT_FLOAT_EQ(head->localPosition().x, 0.5f);
  EXPECT_NEAR(head->localPosition().y, 18.f / 64.f, 1e-5f);
  EXPECT_FLOAT_EQ(head->localPosition().z, -0.25f);
  EXPECT_EQ(leg->localScale(), Vec3(3.f, 4.f, 2.f));
}

TEST_F(ModelCurveTest, TheRotationWrittenIsTheEulerRotationOfTheAnglesBitForBit) {
  // The swing moves every frame, the splay holds, the roll moves by steps and holds between
  // them: each frame's rotation must be the one Quat::euler gives, however many turns were
  // kept from the frame before (stored poses and the pinned runs rely on the exact bits).
  leg->setLocalEulerAngles({0.f, -35.f, 0.f});
  AnimationClip walk("walk", 1.f, WrapMode::Loop);
  walk.addCurve(curve("LegFL", "localEulerAngles.x", {{0.f, -170.f}, {0.5f, 190.f}, {1.f, -170.f}}));
  walk.addCurve(curve("LegFL", "localEulerAngles.z",
                      {{0.f, 0.f}, {0.25f, 0.f}, {0.25f, -90.f}, {0.5f, -90.f}, {0.5f, 33.3f}, {1.f, 33.3f}}));
  anim->addClip(walk);
  anim->play("walk");
  const ClipRef clip = anim->clips()[0];
  const float splay = leg->localEulerAngles().y;
  for (int i = 0; i < 80; ++i) {
    frames(1);
    const float time = anim->state("walk")->time;
    const Quat want =
        Quat::euler(clip->curves()[0].evaluate(time), splay, clip->curves()[1].evaluate(time)).normalized();
    ASSERT_EQ(bitsOf(leg->localRotation()), bitsOf(want)) << "frame " << i << ", time " << time;
  }
}

TEST_F(ModelCurveTest, AnglesPastNinetyDegreesAreWrittenAsGivenNotReDerived) {
  // Writing one angle at a time through the quaternion would turn 120 about x into
  // 60 about x with y and z flipped by 180, and the next angle written would read those.
  AnimationClip rear("rear", 1.f, WrapMode::Clamp);
  rear.addCurve(curve("Neck", "localEulerAngles.x", {{0.f, 0.f}, {1.f, 120.f}}));
  rear.addCurve(curve("Neck", "localEulerAngles.y", {{0.f, 0.f}, {1.f, 20.f}}));
  anim->addClip(rear);
  anim->play("rear");
  frames(80);
  EXPECT_LT(offBy(*neck, {120.f, 20.f, 0.f}), 0.05f);
}

TEST_F(ModelCurveTest, KeysThatAreNotNumbersNeverReachTheTransform) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  leg->setLocalEulerAngles({5.f, 0.f, 0.f});
  AnimationClip bad("bad", 1.f, WrapMode::Loop);
  bad.addCurve(curve("LegFL", "localEulerAngles.x", {{0.f, nan}, {0.5f, std::numeric_limits<float>::infinity()}}));
  bad.addCurve(curve("LegFL", "localEulerAngles.y", {{0.f, 0.f}, {nan, 90.f}, {1.f, 20.f}}));
  anim->addClip(bad);
  anim->play("bad");
  frames(32);
  EXPECT_LT(offBy(*leg, {5.f, 10.f, 0.f}), 0.05f) << "x keeps its value, y follows its finite keys";
}

TEST_F(ModelCurveTest, ClampedDeathClipRollsTheModelOntoItsSideAndHoldsThePose) {
  AnimationClip death("death", 1.5f, WrapMode::Clamp);
  death.addCurve(curve("", "localEulerAngles.z", {{0.f, 0.f}, {1.f, 90.f}}));
  death.addCurve(curve("", "localPosition.y", {{0.f, 0.f}, {1.f, -0.4f}}));
  death.addCurve(curve("LegFL", "localEulerAngles.x", {{0.f, 0.f}, {1.5f, 40.f}}));
  anim->addClip(death);
  anim->play("death");
  frames(32);  // half way into the roll
  EXPECT_LT(offBy(model->transform(), {0.f, 0.f, 45.f}), 0.05f);
  frames(32 + 64 * 3);  // well past the end
  EXPECT_TRUE(anim->isPlaying("death"));
  EXPECT_TRUE(anim->state("death")->finished);
  EXPECT_FLOAT_EQ(anim->state("death")->time, 1.5f);
  EXPECT_LT(offBy(model->transform(), {0.f, 0.f, 90.f}), 0.05f);
  EXPECT_NEAR(model->transform().localPosition().y, -0.4f, 1e-5f);
  EXPECT_LT(offBy(*leg, {40.f, 0.f, 0.f}), 0.05f);
  // Its right side (+x) now faces the sky: the carcass lies on its left side.
  EXPECT_NEAR((model->transform().rotation() * vec3::right).y, 1.f, 1e-3f);
}

TEST_F(ModelCurveTest, MissingChildWarnsOnceForAllItsCurvesAndTheOtherCurvesStillDrive) {
  AnimationClip wag("wag", 1.f, WrapMode::Loop);
  wag.addCurve(curve("Tail/Tip", "localEulerAngles.y", {{0.f, -20.f}, {1.f, 20.f}}));
  wag.addCurve(curve("Tail/Tip", "localEulerAngles.x", {{0.f, 10.f}}));
  wag.addCurve(curve("LegFL", "localEulerAngles.x", {{0.f, 0.f}, {1.f, 64.f}}));
  AnimationClip trot("trot", 1.f, WrapMode::Loop);
  trot.addCurve(curve("Tail/Tip", "localEulerAngles.y", {{0.f, 5.f}}));
  anim->addClip(wag);
  anim->addClip(trot);
  LogCapture log;
  anim->play("wag");
  frames(16);
  EXPECT_LT(offBy(*leg, {16.f, 0.f, 0.f}), 0.05f);
  anim->crossFade("trot", 0.25f);  // another clip with the same missing part
  frames(32);
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(log.lines()[0].text, "clip \"wag\" on Model: no child \"Tail/Tip\"; its curves are skipped");
  EXPECT_TRUE(anim->isPlaying("trot"));
}

TEST_F(ModelCurveTest, APartDestroyedWhileItsClipPlaysIsNoLongerWrittenAndTheOthersStillAre) {
  // The player writes its parts through pointers it keeps between frames: a part destroyed
  // under it (by either way of destroying), and whatever is made in its place afterwards,
  // must never be written through one.
  for (bool immediate : {false, true}) {
    SCOPED_TRACE(immediate ? "destroyImmediate" : "destroy");
    GameObject* tail = world.createObject("Tail", &model->transform());
    AnimationClip walk("walk", 1.f, WrapMode::Loop);
    walk.addCurve(curve("LegFL", "localEulerAngles.x", {{0.f, 0.f}, {1.f, 64.f}}));
    walk.addCurve(curve("Neck/Head", "localPosition.y", {{0.f, 0.f}, {1.f, 1.f}}));
    walk.addCurve(curve("Tail", "localPosition.z", {{0.f, 0.f}, {1.f, 1.f}}));
    walk.addCurve(curve("Tail", "localEulerAngles.y", {{0.f, 0.f}, {1.f, 64.f}}));
    anim->addClip(walk);
    anim->play("walk");
    frames(8);
    ASSERT_GT(tail->transform().localPosition().z, 0.f);
    if (immediate)
      world.destroyImmediate(tail);
    else
      world.destroy(tail);
    frames(1);
    // Objects of the same size made now may take the destroyed part's memory.
    std::vector<Transform*> strangers;
    for (int i = 0; i < 8; ++i) strangers.push_back(&world.createObject("Stranger")->transform());
    for (Transform* t : strangers) t->setLocalPosition({0.f, 0.f, -5.f});
    const float legBefore = leg->localEulerAngles().x, headBefore = head->localPosition().y;
    frames(8);
    for (Transform* t : strangers) {
      EXPECT_EQ(t->localPosition(), Vec3(0.f, 0.f, -5.f));
      EXPECT_EQ(t->localRotation(), Quat());
    }
    EXPECT_GT(leg->localEulerAngles().x, legBefore + 5.f);
    EXPECT_GT(head->localPosition().y, headBefore + 0.1f);
    for (Transform* t : strangers) world.destroyImmediate(&t->gameObject());
  }
}

TEST_F(ModelCurveTest, CrossFadeWeighsTheClipsThatDriveTheSameRotation) {
  // Walk holds the neck up (-20) and swings the leg; graze lowers the neck (60) and leaves
  // the leg alone, so the leg keeps walk's value while walk fades out, then stays.
  AnimationClip walk("walk", 1.f, WrapMode::Loop);
  walk.addCurve(curve("Neck", "localEulerAngles.x", {{0.f, -20.f}}));
  walk.addCurve(curve("LegFL", "localEulerAngles.x", {{0.f, 25.f}}));
  AnimationClip graze("graze", 2.f, WrapMode::Loop);
  graze.addCurve(curve("Neck", "localEulerAngles.x", {{0.f, 60.f}}));
  anim->addClip(walk);
  anim->addClip(graze);
  anim->play("walk");
  frames(4);
  EXPECT_LT(offBy(*neck, {-20.f, 0.f, 0.f}), 0.05f);
  anim->crossFade("graze", 0.5f);
  frames(16);  // half the fade: equal weights
  EXPECT_NEAR(anim->state("graze")->weight, 0.5f, 1e-5f);
  EXPECT_LT(offBy(*neck, {20.f, 0.f, 0.f}), 0.05f);
  EXPECT_LT(offBy(*leg, {25.f, 0.f, 0.f}), 0.05f);
  frames(24);
  EXPECT_FALSE(anim->isPlaying("walk"));
  EXPECT_LT(offBy(*neck, {60.f, 0.f, 0.f}), 0.05f);
  EXPECT_LT(offBy(*leg, {25.f, 0.f, 0.f}), 0.05f) << "a property no clip drives keeps its last value";
}

// ---- scene files

class ModelCurveSceneTest : public ::testing::Test {
 protected:
  std::string build(const std::string& curves) {
    std::string error;
    auto doc = SceneDocument::parse("zoo.json",
                                    std::string(R"({"objects": [{"name": "Model", "components": [
        {"type": "Animation", "clip": "walk", "clips": [{"name": "walk", "length": 1, "wrap": "Loop", "curves": )") +
                                        curves + R"(}]}],
        "children": [{"name": "Neck", "children": [{"name": "Head"}]}]}]})",
                                    error);
    if (!doc) return error;
    buildObjects(world, *doc, error);
    return error;
  }
  World world;
};

TEST_F(ModelCurveSceneTest, CurveWithAChildPathLoadsDrivesThePartAndSavesItsPath) {
  ASSERT_EQ(build(R"([{"path": "Neck/Head", "component": "Transform", "property": "localEulerAngles.x",
                       "keys": [[0, 0], [1, 64]]}])"),
            "");
  for (int i = 0; i < 16; ++i) world.step(kDt);
  Transform* head = world.find("Model")->transform().find("Neck/Head");
  ASSERT_NE(head, nullptr);
  EXPECT_LT(offBy(*head, {16.f, 0.f, 0.f}), 0.05f);
  const Json saved = world.find("Model")->getComponent<Animation>()->clips()[0]->toJson();
  EXPECT_EQ(saved["curves"][0]["path"], "Neck/Head");
  AnimationClip again;
  std::string why;
  ASSERT_TRUE(AnimationClip::fromJson(saved, again, why)) << why;
  EXPECT_EQ(again.curves()[0].path, "Neck/Head");
}

TEST_F(ModelCurveSceneTest, BadCurvesAreRefusedWithTheReason) {
  struct Case {
    const char* curves;
    const char* reason;
  };
  for (
      Case c : std::array{
          Case{R"([{"path": 3, "component": "Transform", "property": "localEulerAngles.x", "keys": [[0, 1]]}])",
               "\"path\""},
          Case{R"([{"path": "/Neck", "component": "Transform", "property": "localEulerAngles.x", "keys": [[0, 1]]}])",
               "\"path\""},
          Case{
              R"([{"path": "Neck//Head", "component": "Transform", "property": "localEulerAngles.x", "keys": [[0, 1]]}])",
              "\"path\""},
          Case{R"([{"target": "Neck", "component": "Transform", "property": "localEulerAngles.x", "keys": [[0, 1]]}])",
               "no key \"target\""}}) {
    SCOPED_TRACE(c.curves);
    const std::string error = build(c.curves);
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    EXPECT_NE(error.find("zoo.json"), std::string::npos) << error;
    EXPECT_EQ(world.find("Model"), nullptr);
  }
}

}  // namespace
}  // namespace sv::test
