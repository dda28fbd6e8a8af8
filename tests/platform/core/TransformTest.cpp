// Placement through the hierarchy, the change stamp others use to notice moves, and the
// component list a message walks.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>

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

// A random run of local and world moves and re-parentings over two small trees, each
// followed by reads of random nodes. Every read must give the placement composed from the
// local values down from the root as they are now, and a stamp that moved exactly when the
// node or one of its ancestors (as they were at the time) changed since the node's last read:
// reads of a sibling, a cousin or an ancestor in between must neither hide a move nor
// report one that did not happen. A node's count of writes below it moves exactly when it or
// a node under it was written, or a node was attached under it or taken from under it.
TEST(Placement, ReadsAfterAnyMixOfMovesMatchTheLocalValuesAndStampsAndWriteCountsMoveExactlyWithThem) {
  World world;
  std::array<Transform*, 8> t{};
  t[0] = &world.createObject("R0")->transform();
  t[1] = &world.createObject("R1")->transform();
  const int parentOf[8] = {-1, -1, 0, 0, 2, 4, 3, 1};
  for (int i = 2; i < 8; ++i) t[i] = &world.createObject("N" + std::to_string(i), t[parentOf[i]])->transform();
  std::array<std::uint32_t, 8> seen{};
  std::array<bool, 8> moved{};
  for (int i = 0; i < 8; ++i) seen[i] = t[i]->changeStamp();
  std::array<std::uint32_t, 8> seenWrites{};
  std::array<bool, 8> written{};
  for (int i = 0; i < 8; ++i) seenWrites[i] = t[i]->treeWrites();

  auto index = [&](const Transform* x) { return static_cast<int>(std::find(t.begin(), t.end(), x) - t.begin()); };
  auto markMoved = [&](auto& self, const Transform* x) -> void {
    moved[index(x)] = true;
    for (const Transform* c : x->children()) self(self, c);
  };
  auto markWritten = [&](const Transform* x) {
    for (; x; x = x->parent()) written[index(x)] = true;
  };
  struct World3 {
    Vec3 p{0.f};
    Quat r;
    Vec3 s{1.f};
  };
  auto composed = [&](auto& self, const Transform* x) -> World3 {
    if (!x->parent()) return {x->localPosition(), x->localRotation(), x->localScale()};
    const World3 up = self(self, x->parent());
    return {up.p + up.r * (up.s * x->localPosition()), (up.r * x->localRotation()).normalized(), up.s * x->localScale()};
  };

  std::mt19937 rng(5);
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  auto value = [&] { return static_cast<float>(pick(200) - 100) * 0.05f; };
  for (int step = 0; step < 600; ++step) {
    Transform* x = t[pick(8)];
    switch (pick(5)) {
      case 0: x->setLocalPosition({value(), value(), value()}); break;
      case 1: x->setLocalRotation(Quat::euler(value() * 30.f, value() * 30.f, value() * 30.f)); break;
      case 2: x->setPosition({value(), value(), value()}); break;
      case 3: x->setLocalScale({1.f + value() * 0.1f, 1.f, 1.5f}); break;
      case 4: {
        Transform* to = pick(4) == 0 ? nullptr : t[pick(8)];
        const bool refused = to && (to == x || to->isChildOf(*x));
        const bool same = to == x->parent();
        const Transform* from = x->parent();
        ASSERT_EQ(x->setParent(to, pick(2) == 0), !refused) << step;
        if (refused || same) continue;
        markWritten(from);
        break;
      }
    }
    markMoved(markMoved, x);
    markWritten(x);
    for (int r = pick(4); r > 0; --r) {
      const int i = pick(8);
      const std::uint32_t stamp = t[i]->changeStamp();
      EXPECT_EQ(stamp != seen[i], moved[i]) << "step " << step << ", node " << i;
      seen[i] = stamp;
      moved[i] = false;
      EXPECT_EQ(t[i]->treeWrites() != seenWrites[i], written[i]) << "step " << step << ", node " << i;
      seenWrites[i] = t[i]->treeWrites();
      written[i] = false;
      const World3 want = composed(composed, t[i]);
      expectNear(t[i]->position(), want.p);
      expectNear(t[i]->rotation() * vec3::forward, want.r * vec3::forward);
      expectNear(t[i]->lossyScale(), want.s);
    }
  }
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
