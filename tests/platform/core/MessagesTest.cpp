// Messages by name across mixed component types: which components hear one, in what order,
// as components come and go, wake up late or are added by a handler; sends to many objects
// at once; handlers fixed at compile time against ones given by member pointer; objects
// spread over several blocks and slots handed out again; types registered after a name was
// first sent; and the active-and-enabled flag the frame reads instead of asking the object.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Log.hpp"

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

// Echo again, with every handler fixed at compile time.
class FixedEcho : public Behaviour {
  SV_COMPONENT(FixedEcho, Behaviour)
 public:
  std::string label;
  void Ping() { heard().push_back(label); }
  void Tell(std::string what) { heard().push_back(label + " " + what); }
  void Count(float n) noexcept { heard().push_back(label + " " + std::to_string(static_cast<int>(n))); }
  static void describe(Describe<FixedEcho>& d) {
    d.method<&FixedEcho::Ping>("Ping").method<&FixedEcho::Tell>("Tell").method<&FixedEcho::Count>("Count");
  }
};
class LoudFixedEcho : public FixedEcho {
  SV_COMPONENT(LoudFixedEcho, FixedEcho)
};
class FixedCounted : public Behaviour, public PingCount {
  SV_COMPONENT(FixedCounted, Behaviour)
 public:
  static void describe(Describe<FixedCounted>& d) { d.method<&PingCount::Ping>("Ping"); }
};

// Adds echoes to its own object when pinged, enough to move its list out to the heap.
class Crowder : public Behaviour {
  SV_COMPONENT(Crowder, Behaviour)
 public:
  int add = 3;
  void Ping() {
    heard().push_back("crowder");
    for (; add > 0; --add) gameObject().addComponent<FixedEcho>()->label = "crowd" + std::to_string(add);
  }
  static void describe(Describe<Crowder>& d) { d.method<&Crowder::Ping>("Ping"); }
};

SV_REGISTER_COMPONENT(Echo)
SV_REGISTER_COMPONENT(LoudEcho)
SV_REGISTER_COMPONENT(FixedEcho)
SV_REGISTER_COMPONENT(LoudFixedEcho)
SV_REGISTER_COMPONENT(FixedCounted)
SV_REGISTER_COMPONENT(Crowder)

// Registered on first use, from a test, after many names have been interned: its message's
// name is past the rows kept at fixed places, and it joins the types after rows were built.
class LateEcho : public Behaviour {
  SV_COMPONENT(LateEcho, Behaviour)
 public:
  std::string label;
  void Ping() { heard().push_back("late " + label); }
  void LateCall() { heard().push_back("late call " + label); }
  static void describe(Describe<LateEcho>& d) {
    d.method<&LateEcho::Ping>("Ping").method<&LateEcho::LateCall>("LateCall");
  }
};
const TypeInfo& LateEcho::staticType() {
  static const TypeInfo& type = detail::Registrar::registerType<LateEcho>("LateEcho");
  return type;
}

// Gives the next object a LateEcho when pinged.
class LateAdder : public Behaviour {
  SV_COMPONENT(LateAdder, Behaviour)
 public:
  GameObject* next = nullptr;
  void Ping() {
    heard().push_back("adder");
    next->addComponent<LateEcho>()->label = "x";
  }
  static void describe(Describe<LateAdder>& d) { d.method<&LateAdder::Ping>("Ping"); }
};
SV_REGISTER_COMPONENT(LateAdder)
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

// One object of echoes of one registration form, sent everything a handler can be sent;
// what it heard and logged, and how often its counter was pinged.
template <class E, class Loud, class C>
std::pair<Heard, int> sendAllTo(World& world, const char* name) {
  GameObject* o = world.createObject(name);
  auto add = [&]<class T>(const std::string& label) { o->addComponent<T>()->label = label; };
  add.template operator()<E>("a");
  o->addComponent<Deaf>();
  C* counted = o->addComponent<C>();
  add.template operator()<Loud>("b");
  add.template operator()<E>("c");
  add.template operator()<E>("d");  // past what the list holds in itself
  LogCapture log;
  EXPECT_TRUE(world.sendMessage(*o, Name("Ping")));
  EXPECT_TRUE(world.sendMessage(*o, Name("Ping"), 42));  // ignored by a handler that takes nothing
  EXPECT_TRUE(world.sendMessage(*o, "Tell", std::string("hi")));
  EXPECT_TRUE(world.sendMessage(*o, "Tell", 3));  // refused by each echo, which says so
  Heard h = std::exchange(heard(), {});
  // The lines name the type, which differs between the forms: keep what follows it.
  for (const auto& line : log.lines()) h.push_back(line.text.substr(line.text.find('.')));
  return {h, static_cast<PingCount*>(counted)->pings};
}

TEST_F(Messages, HandlersFixedAtCompileTimeMeanWhatMemberPointersMean) {
  const auto pointers = sendAllTo<Echo, LoudEcho, Counted>(world, "member pointers");
  const auto fixed = sendAllTo<FixedEcho, LoudFixedEcho, FixedCounted>(world, "compile time");
  const Heard four{"a", "b", "c", "d"};
  Heard expected = four;
  expected.insert(expected.end(), four.begin(), four.end());
  for (const char* l : {"a hi", "b hi", "c hi", "d hi"}) expected.push_back(l);
  for (int i = 0; i < 4; ++i) expected.push_back(".Tell: takes string, was sent int");
  EXPECT_EQ(pointers.first, expected);
  EXPECT_EQ(fixed.first, expected);
  EXPECT_EQ(pointers.second, 2);
  EXPECT_EQ(fixed.second, 2);

  // A float handler fixed at compile time takes an int, as the invoker does.
  GameObject* o = world.createObject("count");
  echo<FixedEcho>(*o, "n");
  EXPECT_TRUE(world.sendMessage(*o, "Count", 7));
  EXPECT_TRUE(world.sendMessage(*o, "Count", 2.5f));
  EXPECT_EQ(take(), (Heard{"n 7", "n 2"}));
}

TEST_F(Messages, AHandlerThatMovesItsListToTheHeapLetsTheRestAndTheNewOnesHear) {
  // Three components are held in the list itself; the crowder's handler adds three more
  // during the send, with one echo after it or as the last of the three, so the walk goes
  // on from the heap.
  struct Case {
    bool many;
    bool crowderLast;
    Heard heard;
  };
  const Case cases[] = {
      {false, false, {"crowder", "b", "crowd3", "crowd2", "crowd1"}},
      {true, false, {"crowder", "b", "crowd3", "crowd2", "crowd1"}},
      {false, true, {"a", "crowder", "crowd3", "crowd2", "crowd1"}},
      {true, true, {"a", "crowder", "crowd3", "crowd2", "crowd1"}},
  };
  static_assert(ComponentList::kInline == 3, "the cases fill the list held in itself");
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.many ? "a send to many" : "one send") + (c.crowderLast ? ", crowder last" : ""));
    GameObject* o = world.createObject("o");
    Echo* first = c.crowderLast ? echo(*o, "a") : nullptr;
    o->addComponent<Crowder>();
    if (!c.crowderLast) first = echo(*o, "b");
    ASSERT_EQ(o->components().size(), 3u);
    ASSERT_FALSE(o->components().onHeap());
    std::vector<GameObject*> targets{o};
    EXPECT_TRUE(c.many ? world.sendMessage(targets, Name("Ping")) == 1u : world.sendMessage(*o, Name("Ping")));
    EXPECT_EQ(take(), c.heard);
    EXPECT_TRUE(o->components().onHeap());
    EXPECT_TRUE(world.sendMessage(*o, Name("Ping")));
    EXPECT_EQ(take(), c.heard);
    // What the list held in itself before it moved is not read again: gone from the heap
    // list, gone from the send.
    Heard rest = c.heard;
    std::erase(rest, first->label);
    world.destroyImmediate(first);
    EXPECT_TRUE(world.sendMessage(*o, Name("Ping")));
    EXPECT_EQ(take(), rest);
  }
}

TEST_F(Messages, ObjectsOverManyBlocksAndReusedSlotsHearWithTheirOwnComponents) {
  // More objects than one block holds, some with lists on the heap; a third destroyed and
  // their slots handed out again, to objects with fewer components than the last tenant.
  std::vector<GameObject*> objects;
  for (int i = 0; i < 1000; ++i) {
    GameObject* o = world.createObject("o" + std::to_string(i));
    echo(*o, std::to_string(i));
    if (i % 5 == 0)
      for (int k = 0; k < 4; ++k) o->addComponent<Deaf>();
    objects.push_back(o);
  }
  for (int i = 0; i < 1000; i += 3) world.destroyImmediate(objects[static_cast<std::size_t>(i)]);
  for (int i = 0; i < 1000; i += 3) {
    GameObject* o = world.createObject("new" + std::to_string(i));
    echo<FixedEcho>(*o, "new" + std::to_string(i));
    EXPECT_EQ(o->components().size(), 2u);
    EXPECT_FALSE(o->components().onHeap());
    objects[static_cast<std::size_t>(i)] = o;
  }
  Heard expected;
  for (int i = 0; i < 1000; ++i) expected.push_back((i % 3 == 0 ? "new" : "") + std::to_string(i));
  for (GameObject* o : objects) EXPECT_TRUE(world.sendMessage(*o, Name("Ping")));
  EXPECT_EQ(take(), expected);
  EXPECT_EQ(world.sendMessage(objects, Name("Ping")), 1000u);
  EXPECT_EQ(take(), expected);
}

TEST_F(Messages, ATypeRegisteredDuringASendHearsItAndLateNamesReachTheirHandlers) {
  // Enough names that the next ones fall past the rows kept at fixed places.
  for (std::uint32_t i = Name::count(); i <= detail::kFixedMessageRows + 8; ++i) Name("filler " + std::to_string(i));
  const Name unheard("NobodyHearsThisLateName");
  ASSERT_GE(unheard.id(), detail::kFixedMessageRows);
  GameObject* a = world.createObject("a");
  GameObject* b = world.createObject("b");
  a->addComponent<LateAdder>()->next = b;
  echo(*b, "b");
  std::vector<GameObject*> targets{a, b};
  // The send to many reads its row before a's handler registers LateEcho (its first use)
  // and adds one to b: b's new component is of a type that row does not cover.
  EXPECT_EQ(world.sendMessage(targets, Name("Ping")), 2u);
  EXPECT_EQ(take(), (Heard{"adder", "b", "late x"}));
  ASSERT_GE(Name::find("LateCall").id(), detail::kFixedMessageRows);
  EXPECT_TRUE(world.sendMessage(*b, Name("Ping")));
  EXPECT_TRUE(world.sendMessage(*b, Name("LateCall")));
  EXPECT_EQ(world.sendMessage(targets, Name("LateCall")), 1u);
  EXPECT_FALSE(world.sendMessage(*b, unheard));
  EXPECT_EQ(world.sendMessage(targets, unheard), 0u);
  EXPECT_EQ(take(), (Heard{"b", "late x", "late call x", "late call x"}));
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
