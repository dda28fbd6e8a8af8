// The order of callbacks over a component's life, for scene loads and for objects made at
// run time, and what disabling, deactivating and destroying do to it.
#include <gtest/gtest.h>

#include "platform/core/Log.hpp"
#include "platform/core/World.hpp"
#include "tests/platform/core/Probe.hpp"

namespace sv::test {
namespace {

using Journal = std::vector<std::string>;

// Components whose slots must keep their alignment and their bytes to themselves: one of a
// wide alignment, one of a size that is no multiple of 16.
class WideSlot : public Component {
  SV_COMPONENT(WideSlot, Component)
 public:
  alignas(64) std::uint64_t mark[3] = {};
  static void describe(Describe<WideSlot>&) {}
};
class OddSlot : public Component {
  SV_COMPONENT(OddSlot, Component)
 public:
  std::uint64_t mark[3] = {};
  std::uint64_t filler[(sizeof(Component) + sizeof(mark)) % 16 == 0 ? 1 : 2] = {};
  static void describe(Describe<OddSlot>&) {}
};
static_assert(sizeof(OddSlot) % 16 != 0, "the odd slot is meant to fall between 16-byte places");
SV_REGISTER_COMPONENT(WideSlot)
SV_REGISTER_COMPONENT(OddSlot)

class Lifecycle : public ::testing::Test {
 protected:
  void SetUp() override { Probe::journal().clear(); }
  Probe* probe(GameObject& o, const std::string& label) {
    auto* p = o.addComponent<Probe>();
    p->label = label;
    return p;
  }
  Journal take() { return std::exchange(Probe::journal(), {}); }
  World world;
};

TEST_F(Lifecycle, SceneLoadWakesEveryObjectBeforeAnyFirstFrameThenRunsTheFrameInOrder) {
  world.scenes().add("s", [](World& w) {
    for (const char* label : {"a", "b"}) {
      GameObject* o = w.createObject(label);
      o->addComponent<Probe>()->label = label;
    }
  });
  world.scenes().load("s");
  world.step(0.0);  // the load is applied at the end of this frame
  EXPECT_EQ(take(), (Journal{"a.awake", "a.enable", "b.awake", "b.enable"}));
  world.step(0.02);
  EXPECT_EQ(take(), (Journal{"a.start", "b.start", "a.fixed", "b.fixed", "a.update", "b.update", "a.late", "b.late",
                             "a.gui", "b.gui"}));
}

TEST_F(Lifecycle, ObjectMadeAtRunTimeWakesAtOnceAndStartsNextFrame) {
  GameObject* o = world.createObject("o");
  probe(*o, "p");  // awake ran inside addComponent, before the label was set
  EXPECT_EQ(take(), (Journal{"probe.awake", "probe.enable"}));
  world.step(0.0);
  EXPECT_EQ(take(), (Journal{"p.start", "p.update", "p.late", "p.gui"}));
}

TEST_F(Lifecycle, DisabledBehaviourGetsMessagesButNoFrameCallsAndKeepsItsRoutines) {
  GameObject* o = world.createObject("o");
  Probe* p = probe(*o, "p");
  world.step(0.02);
  p->startCoroutine("Count", 3);
  p->setEnabled(false);
  take();
  world.step(0.02);
  EXPECT_TRUE(world.sendMessage(*o, "Ping"));
  EXPECT_EQ(take(), (Journal{"p.Count 1", "p.Ping"}));
  p->setEnabled(true);
  world.step(0.02);
  EXPECT_EQ(take(), (Journal{"p.enable", "p.fixed", "p.update", "p.Count 2", "p.late", "p.gui"}));
}

TEST_F(Lifecycle, DeactivationDisablesTheSubtreeAndEndsItsRoutines) {
  GameObject* parent = world.createObject("parent");
  GameObject* child = world.createObject("child", &parent->transform());
  Probe* p = probe(*child, "c");
  p->startCoroutine("Count", 5);
  world.step(0.0);
  take();
  parent->setActive(false);
  EXPECT_FALSE(child->activeInHierarchy());
  world.step(0.0);
  EXPECT_EQ(take(), (Journal{"c.disable"}));
  parent->setActive(true);
  world.step(0.0);
  EXPECT_EQ(take(), (Journal{"c.enable", "c.update", "c.late", "c.gui"}));  // the routine did not come back
}

TEST_F(Lifecycle, ObjectInactiveAtLoadIsCreatedWhenFirstActivated) {
  world.scenes().add("s", [](World& w) {
    GameObject* o = w.createObject("sleeper");
    o->addComponent<Probe>()->label = "z";
    o->setActive(false);
  });
  world.scenes().load("s");
  world.step(0.0);
  world.step(0.0);
  EXPECT_TRUE(take().empty());
  GameObject* sleeper = nullptr;
  for (GameObject* r : world.roots())
    if (r->name() == "sleeper") sleeper = r;
  ASSERT_NE(sleeper, nullptr);
  EXPECT_FALSE(sleeper->getComponent<Probe>()->isAwake());
  sleeper->setActive(true);
  EXPECT_EQ(take(), (Journal{"z.awake", "z.enable"}));
}

TEST_F(Lifecycle, DestroyTakesEffectAtEndOfFrameWithChildrenAndEmptiesReferences) {
  GameObject* parent = world.createObject("parent");
  GameObject* child = world.createObject("child", &parent->transform());
  probe(*parent, "p");
  probe(*child, "c");
  Ref<GameObject> refParent(parent), refChild(child);
  Ref<Probe> refProbe(child->getComponent<Probe>());
  world.step(0.0);
  take();
  world.destroy(parent);
  EXPECT_TRUE(refChild);  // still there for the rest of this frame
  world.step(0.0);
  EXPECT_EQ(take(), (Journal{"p.update", "c.update", "p.late", "c.late", "p.gui", "c.gui",  //
                             "p.disable", "c.disable", "p.destroy", "c.destroy"}));
  EXPECT_FALSE(refParent);
  EXPECT_FALSE(refChild);
  EXPECT_FALSE(refProbe);
  EXPECT_EQ(world.objectCount(), 0u);
}

TEST_F(Lifecycle, DestroyingOneBehaviourLeavesTheRestOfItsListRunning) {
  // Removing one behaviour of a class between frames must leave the others on their list.
  GameObject* a = world.createObject("a");
  GameObject* b = world.createObject("b");
  GameObject* c = world.createObject("c");
  probe(*a, "a");
  probe(*b, "b");
  Probe* pc = probe(*c, "c");
  world.step(0.0);
  take();
  world.destroyImmediate(b);
  world.step(0.0);
  Journal j = take();
  EXPECT_EQ(std::count(j.begin(), j.end(), "c.update"), 1);
  EXPECT_EQ(std::count(j.begin(), j.end(), "b.update"), 0);
  EXPECT_EQ(pc->updates, 2);
}

TEST_F(Lifecycle, BehaviourWithoutHooksSitsOnNoListButTakesMessages) {
  GameObject* o = world.createObject("o");
  auto* q = o->addComponent<Quiet>();
  EXPECT_EQ(Quiet::staticType().hooks, 0u);
  EXPECT_NE(Probe::staticType().hooks & kHookUpdate, 0u);
  world.sendMessage(*o, "Ping", 42);  // a parameterless handler ignores the argument
  EXPECT_EQ(q->pings, 1);
}

TEST_F(Lifecycle, MessagesCheckTheirArgumentAndUnknownNamesReachNobody) {
  GameObject* o = world.createObject("o");
  Probe* p = probe(*o, "p");
  LogCapture log;
  EXPECT_TRUE(world.sendMessage(*o, "Say", std::string("hello")));
  EXPECT_EQ(p->lastArg, "hello");
  EXPECT_TRUE(world.sendMessage(*o, "Say", 3));  // a handler exists, but the argument does not fit
  EXPECT_EQ(p->lastArg, "hello");
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_NE(log.lines()[0].text.find("takes string, was sent int"), std::string::npos);
  EXPECT_FALSE(world.sendMessage(*o, "NoSuchMessage"));
}

// Hundreds of components of a type, made, partly destroyed and made again: each sits at its
// type's alignment, keeps what was written into it while the others are made around it, and
// finding them by type lists exactly the live ones in the order they were made.
TEST_F(Lifecycle, ComponentsOfATypeKeepTheirAlignmentAndTheirOwnBytesAcrossManyMadeAndDestroyed) {
  auto check = [&](auto* tag, std::vector<GameObject*>& objects) {
    using T = std::remove_pointer_t<decltype(tag)>;
    std::vector<T*> made;
    for (std::size_t i = 0; i < objects.size(); ++i) {
      auto* c = objects[i]->addComponent<T>();
      ASSERT_EQ(reinterpret_cast<std::uintptr_t>(c) % alignof(T), 0u) << i;
      for (auto& m : c->mark) m = 0x5eed0000u + i;
      made.push_back(c);
    }
    for (std::size_t i = 0; i < objects.size(); i += 3) world.destroyImmediate(made[i]);
    for (std::size_t i = 0; i < objects.size(); i += 3) {
      made[i] = objects[i]->addComponent<T>();
      ASSERT_EQ(reinterpret_cast<std::uintptr_t>(made[i]) % alignof(T), 0u) << i;
      for (auto& m : made[i]->mark) m = 0xa9a10000u + i;
    }
    for (std::size_t i = 0; i < objects.size(); ++i)
      for (auto m : made[i]->mark) ASSERT_EQ(m, (i % 3 ? 0x5eed0000u : 0xa9a10000u) + i) << i;
    std::vector<T*> expected;
    for (std::size_t i = 0; i < objects.size(); ++i)
      if (i % 3) expected.push_back(made[i]);
    for (std::size_t i = 0; i < objects.size(); i += 3) expected.push_back(made[i]);
    EXPECT_EQ(world.findObjectsOfType<T>(), expected);
  };
  std::vector<GameObject*> objects;
  for (int i = 0; i < 700; ++i) objects.push_back(world.createObject("o" + std::to_string(i)));
  check(static_cast<WideSlot*>(nullptr), objects);
  check(static_cast<OddSlot*>(nullptr), objects);
}

TEST_F(Lifecycle, TemplatesInstantiateAtAPlacementUnderAParent) {
  auto tpl = FunctionTemplate::make("Thing", [](World& w, Transform* parent) {
    GameObject* root = w.createObject("Thing", parent);
    w.createObject("Part", &root->transform())->addComponent<Probe>()->label = "part";
    return root;
  });
  GameObject* holder = world.createObject("holder");
  holder->transform().setPosition({10.f, 0.f, 0.f});
  take();
  GameObject* t = world.instantiate(tpl, {1.f, 2.f, 3.f}, Quat(), &holder->transform());
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(take(), (Journal{"part.awake", "part.enable"}));
  EXPECT_EQ(t->transform().position(), Vec3(11.f, 2.f, 3.f));
  EXPECT_EQ(t->transform().find("Part")->gameObject().name(), "Part");
  EXPECT_EQ(World::pathOf(t->transform().find("Part")->gameObject()), "holder/Thing/Part");
}

}  // namespace
}  // namespace sv::test
