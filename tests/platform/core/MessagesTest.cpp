// Messages by name across mixed component types: which components hear one, in what order,
// as components come and go, wake up late or are added by a handler; sends to many objects
// at once; and the active-and-enabled flag the frame reads instead of asking the object.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Register.hpp"
#include "platform/core/World.hpp"

namespace sv::test {

using Heard = std::vector<std::string>;
inline Heard& heard() {
  static Heard h;
  return h;
}

class Echo : public Behaviour {
  SV_COMPONENT(Echo, Behaviour)
 public:
  std::string label;
  void Ping() { heard().push_back(label); }
  void Tell(std::string what) { heard().push_back(label + " " + what); }
  Routine Twice() {
    heard().push_back(label + " once");
    co_await wait::nextFrame();
    heard().push_back(label + " twice");
  }
  static void describe(Describe<Echo>& d) {
    d.method("Ping", &Echo::Ping).method("Tell", &Echo::Tell).routine("Twice", &Echo::Twice);
  }
};

// Hears Ping through its base's registration.
class LoudEcho : public Echo {
  SV_COMPONENT(LoudEcho, Echo)
};

class Deaf : public Behaviour {
  SV_COMPONENT(Deaf, Behaviour)
};

// Its handler belongs to a base that is not a component, at an offset inside the object.
struct PingCount {
  int pings = 0;
  void Ping() { ++pings; }
};
class Counted : public Behaviour, public PingCount {
  SV_COMPONENT(Counted, Behaviour)
 public:
  static void describe(Describe<Counted>& d) { d.method("Ping", &PingCount::Ping); }
};

// Adds an echo to its own object when pinged.
class Spawner : public Behaviour {
  SV_COMPONENT(Spawner, Behaviour)
 public:
  void Ping() {
    heard().push_back("spawner");
    if (!spawned) {
      spawned = true;
      gameObject().addComponent<Echo>()->label = "spawned";
    }
  }
  bool spawned = false;
  static void describe(Describe<Spawner>& d) { d.method("Ping", &Spawner::Ping); }
};

SV_REGISTER_COMPONENT(Echo)
SV_REGISTER_COMPONENT(LoudEcho)
SV_REGISTER_COMPONENT(Deaf)
SV_REGISTER_COMPONENT(Counted)
SV_REGISTER_COMPONENT(Spawner)

namespace {

class Messages : public ::testing::Test {
 protected:
  void SetUp() override { heard().clear(); }
  template <class T = Echo>
  T* echo(GameObject& o, const std::string& label) {
    T* e = o.addComponent<T>();
    e->label = label;
    return e;
  }
  Heard take() { return std::exchange(heard(), {}); }
  World world;
};

TEST_F(Messages, MixedTypesHearInOrderPastTheInlineListAndAfterRemovals) {
  GameObject* o = world.createObject("o");
  Echo* a = echo(*o, "a");
  Deaf* deaf = o->addComponent<Deaf>();
  auto* counted = o->addComponent<Counted>();
  echo<LoudEcho>(*o, "b");
  o->addComponent<Deaf>();
  echo(*o, "c");
  echo(*o, "d");  // past what the object holds in itself
  o->addComponent<Deaf>();
  echo(*o, "e");
  world.destroyImmediate(deaf);
  world.destroyImmediate(a);
  echo(*o, "f");
  EXPECT_TRUE(world.sendMessage(*o, Name("Ping")));
  EXPECT_EQ(take(), (Heard{"b", "c", "d", "e", "f"}));
  EXPECT_EQ(counted->pings, 1);
  EXPECT_TRUE(world.sendMessage(*o, "Tell", std::string("hi")));
  EXPECT_EQ(take(), (Heard{"b hi", "c hi", "d hi", "e hi", "f hi"}));
  EXPECT_FALSE(world.sendMessage(*o, Name("NobodyHearsThis")));
  EXPECT_FALSE(world.sendMessage(*o, Name()));
  EXPECT_TRUE(take().empty());
}

TEST_F(Messages, OnlyAwakeComponentsHearAndOnesAddedByAHandlerHearTheSameSend) {
  GameObject* parent = world.createObject("parent");
  parent->setActive(false);
  GameObject* child = world.createObject("child", &parent->transform());
  echo(*child, "sleeper");
  EXPECT_FALSE(world.sendMessage(*child, Name("Ping")));  // never active: not awake yet
  parent->setActive(true);
  EXPECT_TRUE(world.sendMessage(*child, Name("Ping")));
  parent->setActive(false);  // awake once is awake: inactive objects still hear messages
  EXPECT_TRUE(world.sendMessage(*child, Name("Ping")));
  EXPECT_EQ(take(), (Heard{"sleeper", "sleeper"}));

  GameObject* o = world.createObject("o");
  o->addComponent<Spawner>();
  EXPECT_TRUE(world.sendMessage(*o, Name("Ping")));
  EXPECT_EQ(take(), (Heard{"spawner", "spawned"}));
}

TEST_F(Messages, ASendToManyIsTheSendsOneByOne) {
  std::vector<GameObject*> targets;
  for (int i = 0; i < 40; ++i) {  // more than are fetched ahead
    GameObject* o = world.createObject("o" + std::to_string(i));
    if (i % 3 == 1)
      o->addComponent<Deaf>();
    else
      echo(*o, std::to_string(i));
    targets.push_back(i % 7 == 3 ? nullptr : o);
  }
  const Name tell("Tell");
  std::size_t expected = 0;
  for (GameObject* o : targets)
    if (o && world.sendMessage(*o, tell, std::string("x"))) ++expected;
  const Heard oneByOne = take();
  EXPECT_EQ(world.sendMessage(targets, tell, std::string("x")), expected);
  EXPECT_EQ(take(), oneByOne);
  EXPECT_EQ(world.sendMessage(targets, Name("NobodyHearsThis")), 0u);
  EXPECT_EQ(world.sendMessage(std::span<GameObject* const>(), tell), 0u);

  // Routines start through it as through a single send.
  EXPECT_EQ(world.sendMessage(std::span<GameObject* const>(targets.data(), 1), Name("Twice")), 1u);
  world.step(0.02);
  EXPECT_EQ(take(), (Heard{"0 once", "0 twice"}));
}

TEST_F(Messages, ActiveAndEnabledFollowsEveryChangeOfEitherHalf) {
  GameObject* root = world.createObject("root");
  GameObject* mid = world.createObject("mid", &root->transform());
  GameObject* leaf = world.createObject("leaf", &mid->transform());
  GameObject* other = world.createObject("other");
  std::vector<Behaviour*> all{echo(*root, "r"), echo(*mid, "m"), echo(*leaf, "l"), echo(*other, "o")};
  auto check = [&](const char* step) {
    for (Behaviour* b : all)
      EXPECT_EQ(b->isActiveAndEnabled(), b->enabled() && b->gameObject().activeInHierarchy())
          << step << ": " << World::pathOf(b->gameObject());
  };
  check("made");
  Deaf* off = leaf->addComponent<Deaf>();
  off->setEnabled(false);
  all.push_back(off);
  check("added, then disabled");
  all[2]->setEnabled(false);
  check("leaf disabled");
  root->setActive(false);
  check("root off");
  all[2]->setEnabled(true);
  check("leaf enabled under an inactive root");
  all.push_back(echo(*mid, "late"));  // added while inactive
  check("added while inactive");
  other->setActive(false);
  leaf->transform().setParent(&other->transform());
  check("moved under another inactive object");
  root->setActive(true);
  other->setActive(true);
  check("both on");
  mid->setActive(false);
  check("mid off");
  leaf->transform().setParent(&mid->transform());
  check("moved back under the inactive mid");
  mid->setActive(true);
  check("mid on");
  world.beginBuild();
  GameObject* built = world.createObject("built");
  all.push_back(echo(*built, "built"));
  check("inside a build");
  world.endBuild();
  check("built");
  world.destroyImmediate(mid);  // takes the leaf and everything on them with it
  all = {all[0], all[3], all.back()};
  check("destroyed");
}

}  // namespace
}  // namespace sv::test
