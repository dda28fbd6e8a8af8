// Scene loads (at once, in the background, failing), objects that survive them, and find.
#include <gtest/gtest.h>

#include "platform/core/Log.hpp"
#include "platform/core/World.hpp"
#include "tests/platform/core/Probe.hpp"

namespace sv::test {
namespace {

// Builds one scene: a root object tagged "Animal" and an untagged one under a new "holder". With a
// single tagged object per scene, a tag search has one possible answer and a count of tags shows
// how many scenes are standing.
void twoObjects(World& w, const char* a, const char* b) {
  w.createObject(a)->setTag("Animal");
  w.createObject(b, &w.createObject("holder")->transform());
}

class Scenes_ : public ::testing::Test {
 protected:
  void SetUp() override {
    world.scenes().add("one", [](World& w) { twoObjects(w, "lion", "zebra"); });
    world.scenes().add("two", [](World& w) { twoObjects(w, "rabbit", "elephant"); });
    world.scenes().load("one");
    // load() only asks for the scene; this step carries it out, so each test starts with "lion"
    // and "holder/zebra" in place.
    world.step(0.1);
  }
  World world;
};

TEST_F(Scenes_, LoadReplacesTheSceneAtTheEndOfTheFrameAndResetsLevelTime) {
  // The load in SetUp left the level time at zero, so one more frame must pass before it can read
  // above zero.
  world.step(0.1);
  EXPECT_GT(world.time().timeSinceLevelLoad, 0.0);
  world.scenes().load("two");
  EXPECT_NE(world.find("lion"), nullptr);  // still this frame
  world.step(0.1);
  EXPECT_EQ(world.find("lion"), nullptr);
  EXPECT_NE(world.find("rabbit"), nullptr);
  EXPECT_EQ(world.scenes().current(), "two");
  EXPECT_EQ(world.time().timeSinceLevelLoad, 0.0);
}

TEST_F(Scenes_, BackgroundLoadKeepsTheOldSceneOneMoreFrame) {
  auto op = world.scenes().loadAsync("two");
  world.step(0.1);
  EXPECT_FALSE(op->isDone());
  EXPECT_NE(world.find("lion"), nullptr);
  world.step(0.1);
  EXPECT_TRUE(op->isDone());
  EXPECT_FALSE(op->failed);
  EXPECT_NE(world.find("rabbit"), nullptr);
}

TEST_F(Scenes_, PersistentObjectsSurviveLoadsAndReload) {
  // The keeper starts under "holder", which goes away with scene "one". Making it persistent has
  // to detach it to the root, or it would go with its parent.
  GameObject* keeper = world.createObject("keeper", &world.find("holder")->transform());
  world.dontDestroyOnLoad(keeper);
  EXPECT_EQ(keeper->transform().parent(), nullptr);
  world.scenes().load("two");
  world.step(0.1);
  world.scenes().reload();
  world.step(0.1);
  EXPECT_EQ(world.find("keeper"), keeper);
  EXPECT_EQ(world.findAllWithTag("Animal").size(), 1u);  // the reload did not double the scene
}

TEST_F(Scenes_, UnknownOrFailingSceneLeavesTheRunningOneAndSaysWhy) {
  world.scenes().add("broken", [](World& w) {
    w.createObject("half-built");
    throw std::runtime_error("never mind");
  });
  LogCapture log;
  world.scenes().load("nowhere");
  world.step(0.1);
  EXPECT_EQ(world.scenes().lastError(), "no scene named \"nowhere\"");
  // Unlike load(), which reports an unknown name through lastError() after the step, the
  // background load has already failed when it returns. Each of the two attempts logs the message,
  // hence the count of 2 below.
  auto op = world.scenes().loadAsync("nowhere");
  EXPECT_TRUE(op->failed);
  EXPECT_NE(world.find("lion"), nullptr);
  EXPECT_EQ(world.scenes().current(), "one");
  EXPECT_EQ(log.count("no scene named \"nowhere\""), 2u);

  world.scenes().load("broken");
  world.step(0.1);
  EXPECT_EQ(world.scenes().lastError(), "scene \"broken\": never mind");
  // The builder had already made this object when it threw, so a failed load must take back what
  // was built as well as keep "lion".
  EXPECT_EQ(world.find("half-built"), nullptr);
  EXPECT_NE(world.find("lion"), nullptr);
}

TEST_F(Scenes_, FindByTagNameAndPathSeesActiveObjectsOnly) {
  GameObject* lion = world.findWithTag("Animal");
  ASSERT_NE(lion, nullptr);
  EXPECT_EQ(lion->name(), "lion");
  EXPECT_EQ(world.find("holder/zebra"), world.find("zebra"));
  EXPECT_EQ(world.find("holder/nobody"), nullptr);
  lion->setActive(false);
  // "zebra" and "holder" carry no tag, so with the lion inactive nothing is left to match.
  EXPECT_EQ(world.findWithTag("Animal"), nullptr);
  EXPECT_EQ(world.find("lion"), nullptr);
  EXPECT_EQ(world.findWithTag("NeverUsedTag"), nullptr);
}

TEST_F(Scenes_, FindObjectOfTypeGoesInCreationOrderAndHonoursInactive) {
  GameObject* a = world.createObject("a");
  GameObject* b = world.createObject("b");
  auto* pa = a->addComponent<Probe>();
  auto* pb = b->addComponent<Probe>();
  EXPECT_EQ(world.findObjectOfType<Probe>(), pa);
  a->setActive(false);
  EXPECT_EQ(world.findObjectOfType<Probe>(), pb);
  EXPECT_EQ(world.findObjectOfType<Probe>(true), pa);
  // Asking for the base type matches derived components too, but the one on inactive "a" is left
  // out, which leaves pb alone.
  EXPECT_EQ(world.findObjectsOfType<Behaviour>().size(), 1u);
  // The search starts at the object itself, so an inactive "a" hides even its own component unless
  // inactive ones are asked for.
  EXPECT_EQ(a->getComponentInChildren<Probe>(), nullptr);
  EXPECT_EQ(a->getComponentInChildren<Probe>(true), pa);
}

}  // namespace
}  // namespace sv::test
