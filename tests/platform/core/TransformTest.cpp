// Placement through the hierarchy, the change stamp others use to notice moves, and the
// component list a message walks.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/core/World.hpp"
#include "tests/platform/core/Probe.hpp"

namespace sv::test {
namespace {

void expectNear(Vec3 a, Vec3 b) {
  EXPECT_NEAR(a.x, b.x, 1e-4f);
  EXPECT_NEAR(a.y, b.y, 1e-4f);
  EXPECT_NEAR(a.z, b.z, 1e-4f);
}

struct Chain : ::testing::Test {
  World world;
  Transform& root = world.createObject("Root")->transform();
  Transform& mid = world.createObject("Mid", &root)->transform();
  Transform& leaf = world.createObject("Leaf", &mid)->transform();
  void SetUp() override {
    root.setLocalScale(Vec3(2.f));
    mid.setLocalPosition({1.f, 0.f, 0.f});
    leaf.setLocalPosition({0.f, 0.f, 1.f});
  }
};

TEST_F(Chain, EveryMoveAboveReachesTheLeafAndItsStampWhateverWasReadBetween) {
  expectNear(leaf.position(), {2.f, 0.f, 2.f});
  std::uint32_t seen = leaf.changeStamp();
  // Two moves with nothing read between them, then one with everything read: each shows.
  root.setPosition({10.f, 0.f, 0.f});
  root.setRotation(Quat::euler(0.f, 90.f, 0.f));
  EXPECT_NE(leaf.changeStamp(), seen);
  expectNear(leaf.position(), {12.f, 0.f, -2.f});
  seen = leaf.changeStamp();
  EXPECT_EQ(leaf.changeStamp(), seen);  // reading changes nothing
  mid.setLocalPosition({0.f, 1.f, 0.f});
  EXPECT_NE(leaf.changeStamp(), seen);
  expectNear(leaf.position(), {12.f, 2.f, 0.f});
  // A stamp read on a part whose ancestors were moved, then moved again unread.
  seen = leaf.changeStamp();
  root.setPosition({0.f, 0.f, 0.f});
  mid.setLocalPosition({0.f, 0.f, 0.f});
  root.setPosition({5.f, 0.f, 0.f});
  EXPECT_NE(leaf.changeStamp(), seen);
  expectNear(leaf.position(), {7.f, 0.f, 0.f});
}

TEST_F(Chain, PositionAndRotationTogetherEqualThemOneAfterTheOther) {
  const Vec3 p{3.f, 4.f, 5.f};
  const Quat r = Quat::euler(10.f, 20.f, 30.f);
  root.setRotation(Quat::euler(0.f, 45.f, 0.f));
  leaf.setPositionAndRotation(p, r);
  const Vec3 togetherLocal = leaf.localPosition();
  const Quat togetherRot = leaf.localRotation();
  leaf.setPosition(p);
  leaf.setRotation(r);
  EXPECT_EQ(leaf.localPosition(), togetherLocal);
  EXPECT_EQ(leaf.localRotation(), togetherRot);
  expectNear(leaf.position(), p);
  // A new parent keeps the world placement and the stamp moves on.
  const std::uint32_t before = leaf.changeStamp();
  leaf.setParent(&root);
  expectNear(leaf.position(), p);
  EXPECT_NE(leaf.changeStamp(), before);
}

TEST(Components, MessagesReachManyComponentsInOrderAsTheyComeAndGo) {
  World world;
  GameObject* o = world.createObject("Crowd");
  std::vector<Probe*> probes;
  for (int i = 0; i < 9; ++i) {  // more than an object holds in itself
    probes.push_back(o->addComponent<Probe>());
    probes.back()->label = "p" + std::to_string(i);
  }
  world.step(0.02);
  world.destroyImmediate(probes[3]);
  world.destroyImmediate(probes[0]);
  o->addComponent<Probe>()->label = "p9";
  Probe::journal().clear();
  EXPECT_TRUE(world.sendMessage(*o, "Ping"));
  std::vector<std::string> pings;
  std::copy_if(Probe::journal().begin(), Probe::journal().end(), std::back_inserter(pings),
               [](const std::string& s) { return s.ends_with(".Ping"); });
  EXPECT_EQ(pings, (std::vector<std::string>{"p1.Ping", "p2.Ping", "p4.Ping", "p5.Ping", "p6.Ping", "p7.Ping",
                                             "p8.Ping", "p9.Ping"}));
  EXPECT_EQ(o->components().size(), 9u);  // the transform and eight probes
  EXPECT_EQ(o->components()[0], &o->transform());
  EXPECT_FALSE(world.sendMessage(*o, "NoSuchMessage"));
}

}  // namespace
}  // namespace sv::test
