// Floating reward messages: start at the layer's centre, rise, fade within a second, go
// after two; all on scaled time.
#include <gtest/gtest.h>

#include "game/level/FloatingMessages.hpp"
#include "platform/core/World.hpp"
#include "platform/ui/Canvas.hpp"
#include "platform/ui/Text.hpp"

namespace sv::game {
namespace {

// At 100 units a second and a fade of one second, a frame moves a message by 10 units and takes
// 0.1 off its alpha.
constexpr double kFrame = 0.1;

class FloatingMessage : public ::testing::Test {
 protected:
  void SetUp() override {
    layer = world.createObject("MessageLayer");
    layer->addComponent<Canvas>();
    layer->transform().setPosition({640.f, 360.f, 0.f});
    // The template's own placement and colour, which the message must not keep.
    message = FunctionTemplate::make("FloatingMessage", [](World& w, Transform* parent) {
      GameObject* o = w.createObject("FloatingMessage", parent);
      o->transform().setLocalPosition({35.f, -20.f, 4.f});
      o->addComponent<Text>()->color = Color{1.f, 0.f, 0.f, 1.f};
      o->addComponent<FloatingMessages>();
      return o;
    });
  }
  // Returns a Ref rather than a raw pointer because the tests check it after the message has
  // destroyed itself, when it turns false.
  Ref<GameObject> reward(const std::string& amount) {
    GameObject* o = world.instantiate(message, vec3::zero, Quat{}, &layer->transform());
    o->getComponent<Text>()->text = "+" + amount;
    return o;
  }
  // Adding 0.5 rounds to the nearest frame count. In doubles 0.3 / 0.1 falls just below 3, and
  // plain truncation would run only 2 frames.
  void seconds(double s) {
    for (int i = 0; i < static_cast<int>(s / kFrame + 0.5); ++i) world.step(kFrame);
  }
  static Vec3 at(const Ref<GameObject>& o) { return o->transform().localPosition(); }
  static Color colour(const Ref<GameObject>& o) { return o->getComponent<Text>()->color; }

  World world;
  GameObject* layer = nullptr;
  TemplateRef message;
};

// The first message has lived 6 frames and the second 1, hence 60 and 10. Zero x and z show that
// the template's own offset was dropped.
TEST_F(FloatingMessage, TwoQuickRewardsStartAtTheCentreOnOneVerticalLine) {
  Ref<GameObject> first = reward("100");
  seconds(0.5);
  Ref<GameObject> second = reward("250");
  seconds(0.1);
  EXPECT_FLOAT_EQ(at(second).y, 10.f) << "started at the centre, then one frame at 100 units a second";
  EXPECT_FLOAT_EQ(at(first).y, 60.f);
  for (const auto& m : {first, second}) {
    EXPECT_FLOAT_EQ(at(m).x, 0.f);
    EXPECT_FLOAT_EQ(at(m).z, 0.f);
  }
}

TEST_F(FloatingMessage, FadesFromWhiteWithinASecondAndGoesAfterTwo) {
  Ref<GameObject> m = reward("100");
  seconds(0.3);
  Color c = colour(m);
  EXPECT_FLOAT_EQ(c.r, 1.f);
  EXPECT_FLOAT_EQ(c.g, 1.f);
  EXPECT_FLOAT_EQ(c.b, 1.f);
  EXPECT_NEAR(c.a, 0.7f, 1e-5f);
  // Now 1.1 s old: the alpha has stopped at 0 instead of going negative, while the height is about
  // 110.
  seconds(0.8);
  EXPECT_FLOAT_EQ(colour(m).a, 0.f);
  EXPECT_GT(at(m).y, 100.f) << "keeps rising, invisible";
  seconds(0.8);
  EXPECT_TRUE(m) << "still there at 1.9 s";
  seconds(0.2);
  EXPECT_FALSE(m);
}

TEST_F(FloatingMessage, StandsStillWhileTimeIsStopped) {
  // Covers a full stop and a scale that is tiny but not zero; at 1e-9, five seconds add only 5e-9
  // s of scaled time.
  for (float scale : {0.f, 1e-9f}) {
    SCOPED_TRACE(scale);
    world.setTimeScale(1.f);
    Ref<GameObject> m = reward("100");
    seconds(0.5);
    const Vec3 p = at(m);
    const float alpha = colour(m).a;
    world.setTimeScale(scale);
    seconds(5.0);
    ASSERT_TRUE(m);
    EXPECT_NEAR(at(m).y, p.y, 1e-3f);
    EXPECT_NEAR(colour(m).a, alpha, 1e-6f);
    world.setTimeScale(1.f);
    // With the 0.5 s before the stop this makes 2.1 s of scaled time, so the message goes only if
    // the stopped seconds were not counted.
    seconds(1.6);
    EXPECT_FALSE(m);
  }
}

}  // namespace
}  // namespace sv::game
