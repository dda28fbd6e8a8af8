// The mission pieces on small levels built in code: the checkpoint course, the cube run and
// its prize table, the ordered race, the clock and the countdown, the mission GUI and its
// pause, the money packs, and the dents of the car's body.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <locale>
#include <set>
#include <string>
#include <vector>

#include "game/economy/PlayerMoney.hpp"
#include "game/economy/SettingKeys.hpp"
#include "game/level/GameController.hpp"
#include "game/missions/CheckCube.hpp"
#include "game/missions/CheckPoint.hpp"
#include "game/missions/CheckPoints.hpp"
#include "game/missions/CheckpointTrigger.hpp"
#include "game/missions/Checkpoints2.hpp"
#include "game/missions/Countdown.hpp"
#include "game/missions/FinishTrigger.hpp"
#include "game/missions/GUIController.hpp"
#include "game/missions/Paused.hpp"
#include "game/missions/PrizeMoney.hpp"
#include "game/missions/Timer.hpp"
#include "game/missions/soundPlayer.hpp"
#include "game/vehicle/DamageParts.hpp"
#include "game/vehicle/MeshDeformation.hpp"
#include "platform/audio/Audio.hpp"
#include "platform/audio/AudioClip.hpp"
#include "platform/audio/AudioSource.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Register.hpp"
#include "platform/core/World.hpp"
#include "platform/input/Input.hpp"
#include "platform/physics/BoxCollider.hpp"
#include "platform/physics/Rigidbody.hpp"
#include "platform/render/MeshFilter.hpp"
#include "platform/render/MeshRenderer.hpp"
#include "platform/storage/StoredSettings.hpp"
#include "platform/ui/GUIText.hpp"
#include "platform/ui/TextMesh.hpp"

namespace sv::game::test {

// Counts the finish line's message on the mission GUI's object.
class RaceOverProbe : public Behaviour {
  SV_COMPONENT(RaceOverProbe, Behaviour)
 public:
  int calls = 0;
  void RaceOver() { ++calls; }
  // Publishes the method under the text "RaceOver", the name by which the finish line's message
  // reaches it.
  static void describe(Describe<RaceOverProbe>& d) { d.method("RaceOver", &RaceOverProbe::RaceOver); }
};
SV_REGISTER_COMPONENT(RaceOverProbe)

namespace {

// A level made by `build` in one scene, run in frames of an eighth of a second (waits of
// these pieces fall on exact frames in float).
class Level {
 public:
  // The builder is kept by the scene list under the name "level", so `scenes().reload()` can run
  // it again in the same world with the stored settings intact. The money pack test depends on
  // this.
  explicit Level(std::function<void(World&)> build) {
    world.scenes().add("level", std::move(build));
    world.scenes().load("level");
    frame();  // the load and creation
    frame();  // first frames
  }
  void frame() { world.step(kFrame); }
  void seconds(double s) {
    // Adding a half before the cut to int rounds to the nearest frame: 2.0 seconds are 16 frames
    // and 5.125 seconds are 41.
    for (int i = 0, n = static_cast<int>(s / kFrame + 0.5); i < n; ++i) frame();
  }
  // Gives null for an object that is switched off as well as for one that does not exist. Tests
  // use this to see that a gate, cube or pack is gone.
  GameObject* find(const char* path) const { return world.find(path); }
  // An object of the mission GUI, shown or not.
  GameObject* gui(const char* child) const {
    // Searching from the parent's transform also reaches children that are off. The GUIController
    // itself must exist and be active, since it is used without a check.
    Transform* t = world.find("GUIController")->transform().find(child);
    return t ? &t->gameObject() : nullptr;
  }
  template <class T>
  T* get(const char* path) const {
    GameObject* o = world.find(path);
    return o ? o->getComponent<T>() : nullptr;
  }

  static constexpr double kFrame = 0.125;

  // Declared before the world, so it is capturing before the world is built and is destroyed after
  // it.
  LogCapture log;
  World world;
};

// The player's car: a rigid body tagged "Player" with two colliders.
GameObject* playerCar(World& w) {
  // The root carries the rigid body and the "Player" tag but no collider of its own. The tests
  // touch things with its children: "CarCollider" parts for gates and the finish, and the "Player"
  // zone for cubes.
  GameObject* car = w.createObject("Car");
  car->setTag("Player");
  // Away from the gates and cubes at the origin: the tests drive the contacts themselves.
  car->transform().setPosition({100.f, 0.f, 100.f});
  // Without this the car would fall while the tests let seconds go by.
  car->addComponent<Rigidbody>()->setUseGravity(false);
  for (const char* part : {"Body", "Cabin"}) {
    GameObject* p = w.createObject(part, &car->transform());
    p->setTag("CarCollider");
    p->addComponent<BoxCollider>();
  }
  // The pickup zone: a trigger tagged like the car's body.
  GameObject* zone = w.createObject("Zone", &car->transform());
  zone->setTag("Player");
  zone->addComponent<BoxCollider>()->setIsTrigger(true);
  return car;
}

// For paths known to exist: the result is dereferenced unchecked, so a wrong path or an object
// that is switched off crashes the test instead of failing it.
Collider& part(const Level& level, const char* path) { return *level.get<BoxCollider>(path); }

void courseTexts(World& w) {
  GameObject* main = w.createObject("MAIN");
  main->setTag("MAIN");
  // The tests look this object up under exactly this spelling, so it has to stay the same in all
  // places.
  w.createObject("chepointCounter", &main->transform())->addComponent<TextMesh>();
  w.createObject("Award", &main->transform())->addComponent<TextMesh>();
  GameObject* cam = w.createObject("Main Camera");
  auto* gateSound = cam->addComponent<AudioSource>();
  // Silent from the start, so that a playing source later proves that a gate set it off.
  gateSound->playOnAwake = false;
  gateSound->clip = w.content().add(std::make_shared<const AudioClip>(AudioClip::sine("test-gate", 880.f, 0.5f)));
  cam->addComponent<soundPlayer>();
}

TEST(CheckpointCourse, EachGateCountsOnceForTheCarsRigidBodyAndIsGone) {
  Level level([](World& w) {
    courseTexts(w);
    GameObject* gates = w.createObject("CheckPoints");
    gates->addComponent<CheckPoints>();
    for (const char* name : {"Gate0", "Gate1", "Gate2"}) {
      GameObject* g = w.createObject(name, &gates->transform());
      g->addComponent<BoxCollider>()->setIsTrigger(true);
      g->addComponent<CheckPoint>();
    }
    playerCar(w);
    GameObject* loose = w.createObject("Loose");  // a collider with no rigid body
    loose->setTag("Player");
    loose->addComponent<BoxCollider>();
    // The counterpart of the loose collider: this one has a rigid body but no player tag. Neither
    // of the two may count.
    GameObject* animal = w.createObject("Animal");
    animal->addComponent<Rigidbody>();
    animal->addComponent<BoxCollider>();
  });
  auto* gate = level.get<CheckPoint>("CheckPoints/Gate0");
  TextMesh* count = level.get<TextMesh>("MAIN/chepointCounter");
  EXPECT_EQ(count->text, "");
  gate->onTriggerEnter(part(level, "Loose"));
  gate->onTriggerEnter(*level.get<BoxCollider>("Animal"));
  EXPECT_FALSE(gate->counted());
  gate->onTriggerEnter(part(level, "Car/Body"));
  // Two colliders of one car reach the gate before a frame has passed. The gate has to remember
  // that it was counted, or the text would say "2 of 3".
  gate->onTriggerEnter(part(level, "Car/Cabin"));  // the same car in the same step
  EXPECT_EQ(count->text, "1 of 3");
  EXPECT_NE(level.get<TextMesh>("MAIN/Award")->text, "");
  EXPECT_TRUE(level.get<AudioSource>("Main Camera")->isPlaying());
  level.frame();
  EXPECT_EQ(level.find("CheckPoints/Gate0"), nullptr);
  // Gate2 before Gate1: on this course the order is free. The total also stays at 3 although Gate0
  // has already gone.
  level.get<CheckPoint>("CheckPoints/Gate2")->onTriggerEnter(part(level, "Car/Body"));
  level.get<CheckPoint>("CheckPoints/Gate1")->onTriggerEnter(part(level, "Car/Cabin"));
  EXPECT_EQ(count->text, "3 of 3");
}

TEST(CheckpointCourse, WithoutTheGatesParentTheTotalIsZeroAndEveryPraiseWordComesUp) {
  Level level([](World& w) {
    courseTexts(w);
    w.createObject("Stray")->setActive(false);
  });
  // A fixed seed, so that the 300 draws below give the same words on each run.
  level.world.random().setSeed(5);
  auto* sound = level.get<soundPlayer>("Main Camera");
  sound->GotCheckPoint("a");
  // The count goes up by itself, while the total comes from the gates' parent and is zero without
  // it.
  EXPECT_EQ(level.get<TextMesh>("MAIN/chepointCounter")->text, "1 of 0");
  sound->GotCheckPoint("b");
  EXPECT_EQ(level.get<TextMesh>("MAIN/chepointCounter")->text, "2 of 0");
  std::set<std::string> seen;
  for (int i = 0; i < 300; ++i) {
    sound->GotCheckPoint("gate");
    seen.insert(level.get<TextMesh>("MAIN/Award")->text);
  }
  // Equal sizes mean that each word came up at least once, and also that the list holds no word
  // twice.
  EXPECT_EQ(seen.size(), soundPlayer::praise().size());
  sound->HideGUI();
  // Reached as MAIN's first child and not by path, since a path search would not find an object
  // that is off.
  EXPECT_FALSE(level.find("MAIN")->transform().child(0)->gameObject().activeSelf());
}

TEST(CheckpointCourse, EnablingTheParentBringsBackItsGates) {
  Level level([](World& w) {
    GameObject* gates = w.createObject("CheckPoints");
    gates->addComponent<CheckPoints>();
    GameObject* g = w.createObject("Gate", &gates->transform());
    g->addComponent<MeshFilter>();
    g->addComponent<MeshRenderer>();
  });
  GameObject* gates = level.find("CheckPoints");
  GameObject& gate = gates->transform().child(0)->gameObject();
  // The gate is put out in both ways, renderer off and object off, because the parent has to undo
  // both.
  gate.getComponent<MeshRenderer>()->setEnabled(false);
  gate.setActive(false);
  // The parent is already active, so it has to go off first for the next line to be a real
  // enabling.
  gates->setActive(false);
  gates->setActive(true);
  EXPECT_TRUE(gate.activeSelf());
  EXPECT_TRUE(gate.getComponent<MeshRenderer>()->enabled());
}

// A level controller with its wallet, and a cube run of `cubes` cubes.
void cubeRun(World& w, int cubes) {
  // The wallet and the level controller share the object tagged "MAIN": prizes show up in the
  // stored money, and the end of the run in the controller's `paused`.
  GameObject* main = w.createObject("MAIN");
  main->setTag("MAIN");
  main->addComponent<PlayerMoney>();
  main->addComponent<GameController>();
  GameObject* run = w.createObject("Cubes");
  run->addComponent<Checkpoints2>();
  for (int i = 0; i < cubes; ++i) {
    GameObject* c = w.createObject("Cube" + std::to_string(i), &run->transform());
    c->addComponent<BoxCollider>()->setIsTrigger(true);
    c->addComponent<MeshFilter>();
    c->addComponent<MeshRenderer>();
    c->addComponent<CheckCube>();
  }
  playerCar(w);
}

TEST(CubeRun, ThreeCubesPayTheRisingTableOverTwoLapsAndEndTheRun) {
  Level level([](World& w) { cubeRun(w, 3); });
  level.frame();  // the cube run counts its cubes on its first frame
  auto* run = level.get<Checkpoints2>("Cubes");
  auto* gc = level.get<GameController>("MAIN");
  Settings& store = storedSettings(level.world);
  ASSERT_EQ(run->lapSize(), 3);
  // The wallet after each pickup, which is the running sum of the prizes 100, 200, 250, 500, 750
  // and 900. The first three belong to lap one and the rest to lap two.
  const std::array<int, 6> totals{100, 300, 550, 1050, 1800, 2700};
  for (int i = 0; i < 3; ++i) {
    GameObject* cube = level.find(("Cubes/Cube" + std::to_string(i)).c_str());
    // The zone and not the body, because a cube answers only to the "Player" tag on the collider
    // that touches it.
    cube->getComponent<CheckCube>()->onTriggerEnter(part(level, "Car/Zone"));
    EXPECT_EQ(store.getInt(keys::money), totals[static_cast<std::size_t>(i)]);
  }
  EXPECT_EQ(run->pickups(), 3);
  // The cubes are still away after two seconds and back after 2.75, so the two waits enclose the
  // moment of their return.
  level.seconds(2.0);
  EXPECT_EQ(level.find("Cubes/Cube0"), nullptr) << "not back yet";
  level.seconds(0.75);
  ASSERT_NE(level.find("Cubes/Cube0"), nullptr);
  EXPECT_TRUE(level.get<MeshRenderer>("Cubes/Cube0")->enabled());
  for (int i = 3; i < 6; ++i) {
    // The second lap reports its pickups straight to the run, without touching cubes. The prize
    // index goes on from 3 and does not start again with the lap.
    run->CheckpointTriggered();
    EXPECT_EQ(store.getInt(keys::money), totals[static_cast<std::size_t>(i)]);
  }
  // Together with the next half second this encloses the five seconds: not paused after 4.75,
  // paused after 5.25.
  level.seconds(4.75);
  EXPECT_FALSE(gc->paused);
  level.seconds(0.5);
  EXPECT_TRUE(gc->paused) << "all taken: the pause menu five seconds later";
}

TEST(CubeRun, ThePrizeTableEndsAtTheTwentyEighthPickupAndKeepsPayingItsTop) {
  // The index starts at zero, so 27 is the twenty-eighth pickup and the last row of the table. 28
  // and 500 lie past the end and must give the top prize instead of reading beyond it.
  const std::array<std::pair<int, int>, 6> cases{
      {{0, 100}, {6, 1000}, {13, 2750}, {27, 10000}, {28, 10000}, {500, 10000}}};
  for (auto [pickup, prize] : cases) EXPECT_EQ(Checkpoints2::prizeFor(pickup), prize) << pickup;
  int sum = 0;
  for (int k = 0; k < 28; ++k) sum += Checkpoints2::prizeFor(k);
  EXPECT_EQ(sum, 86200);
}

TEST(CheckCube, OnlyThePlayerTakesItAndItClicksBeforeGoingOff) {
  Level level([](World& w) {
    cubeRun(w, 2);
    GameObject* other = w.createObject("OtherCar");
    other->addComponent<Rigidbody>();
    // This car's body has the same tag as the player's own body parts, and its root has no tag at
    // all.
    w.createObject("Body", &other->transform())->addComponent<BoxCollider>()->gameObject().setTag("CarCollider");
  });
  level.frame();
  auto* cube = level.get<CheckCube>("Cubes/Cube0");
  cube->onTriggerEnter(part(level, "OtherCar/Body"));
  cube->onTriggerEnter(part(level, "Car/Body"));  // "CarCollider": not the pickup's tag
  EXPECT_TRUE(level.get<MeshRenderer>("Cubes/Cube0")->enabled());
  cube->onTriggerEnter(part(level, "Car/Zone"));
  cube->onTriggerEnter(part(level, "Car/Zone"));  // a second report of the same touch
  // The second touch arrives while the cube is still active for its click, and must not pay again.
  EXPECT_EQ(level.get<Checkpoints2>("Cubes")->pickups(), 1);
  GameObject* taken = level.find("Cubes/Cube0");
  ASSERT_NE(taken, nullptr) << "the click plays first";
  EXPECT_FALSE(taken->getComponent<MeshRenderer>()->enabled());
  // The cube is unseen and untouchable at once, although its object stays on until the sound has
  // ended.
  EXPECT_FALSE(taken->getComponent<BoxCollider>()->enabled());
  const auto* click = taken->getComponent<AudioSource>();
  ASSERT_TRUE(click && click->clip) << "the pickup sound comes from the content";
  // The clip's own length is used, so the test holds for a pickup sound of another length. One
  // frame is added for the switching off.
  level.seconds(click->clip->lengthSeconds() + 0.125);
  EXPECT_FALSE(taken->activeSelf());
  // Back for another lap: seen, touchable and collectable again.
  taken->setActive(true);
  EXPECT_TRUE(taken->getComponent<MeshRenderer>()->enabled());
  EXPECT_TRUE(taken->getComponent<BoxCollider>()->enabled());
  // Being enabled again must also clear the mark that the cube was taken, or this touch would be
  // ignored.
  cube->onTriggerEnter(part(level, "Car/Zone"));
  EXPECT_EQ(level.get<Checkpoints2>("Cubes")->pickups(), 2);

  // Without a pickup sound the cube goes off in the same frame.
  auto* silent = level.get<CheckCube>("Cubes/Cube1");
  // The level builder adds no audio source to the cubes, so the one used here was brought by the
  // cube's own component.
  silent->gameObject().getComponent<AudioSource>()->clip = nullptr;
  silent->onTriggerEnter(part(level, "Car/Zone"));
  EXPECT_FALSE(silent->gameObject().activeSelf());
}

// The race: gates 0..2, the finish, the mission GUI with a probe for "RaceOver".
void race(World& w, bool withFinish = true) {
  // The probe takes the place of the mission GUI: it has the object name that the finish looks for
  // and only counts the message.
  GameObject* gui = w.createObject("GUIController");
  gui->addComponent<RaceOverProbe>();
  if (withFinish) {
    GameObject* finish = w.createObject("Finish");
    finish->addComponent<BoxCollider>()->setIsTrigger(true);
    // One mark for each gate, all open. A gate's `id` is its index in this list, so the list must
    // be as long as the number of gates.
    finish->addComponent<FinishTrigger>()->checkpoint = {false, false, false};
  }
  for (int i = 0; i < 3; ++i) {
    GameObject* g = w.createObject("Gate" + std::to_string(i));
    g->addComponent<BoxCollider>()->setIsTrigger(true);
    g->addComponent<CheckpointTrigger>()->id = i;
  }
  playerCar(w);
}

TEST(OrderedRace, GatesCountOnlyInOrderAndTheFinishOnlyAfterAll) {
  Level level([](World& w) { race(w); });
  level.frame();
  auto* finish = level.get<FinishTrigger>("Finish");
  auto* probe = level.get<RaceOverProbe>("GUIController");
  Collider& body = part(level, "Car/Body");
  // Drives through a gate by its number, using a car body part as the touching collider.
  auto pass = [&](int gate) {
    level.get<CheckpointTrigger>(("Gate" + std::to_string(gate)).c_str())->onTriggerEnter(body);
  };
  // The finish is touched first with no gate passed, so it must stay silent.
  finish->onTriggerEnter(body);
  EXPECT_EQ(probe->calls, 0) << "before any gate";
  struct Step {
    int gate;
    std::vector<bool> marks;
  };
  // Each step gives the gate to touch and all the marks expected after it. Gate 2 is tried twice:
  // after gate 0 alone it changes nothing, and after gate 1 it completes the list.
  const std::array<Step, 4> steps{{{0, {true, false, false}},
                                   {2, {true, false, false}},  // out of order: not counted
                                   {1, {true, true, false}},
                                   {2, {true, true, true}}}};
  for (const Step& s : steps) {
    pass(s.gate);
    EXPECT_EQ(finish->checkpoint, s.marks) << s.gate;
  }
  // The player's tag does not count; the car's colliders do.
  finish->onTriggerEnter(part(level, "Car/Zone"));
  // The reverse of the cubes, which take the zone and ignore the body.
  EXPECT_EQ(probe->calls, 0);
  finish->onTriggerEnter(body);
  EXPECT_EQ(probe->calls, 1);
  // Indices past the end and below zero must be ignored; the count of three also shows that the
  // list did not grow.
  finish->SetCheckPointState(7);
  finish->SetCheckPointState(-1);
  EXPECT_EQ(finish->passedCount(), 3);
  finish->onTriggerEnter(body);
  EXPECT_EQ(probe->calls, 2) << "every later pass sends it again";
  EXPECT_TRUE(FinishTrigger().AllCheckPointsChecked()) << "no gates: all passed";
}

TEST(OrderedRace, WithoutFinishOrMissionGuiTheWarningsSayThisIsNoGood) {
  Level level([](World& w) { race(w, false); });
  level.frame();
  // Three warnings because each of the three gates looks for the finish itself.
  EXPECT_EQ(level.log.count("CheckpointTrigger: the scene object Finish was not found. This is NO GOOD !"), 3u);
  level.get<CheckpointTrigger>("Gate0")->onTriggerEnter(part(level, "Car/Body"));  // nothing to tell
  Level bare([](World& w) { w.createObject("Finish")->addComponent<FinishTrigger>(); });
  bare.frame();
  EXPECT_EQ(bare.log.count("FinishTrigger: the scene object GUIController was not found. This is NO GOOD !"), 1u);
}

// The mission GUI with its clock, countdown, status line and menus.
GameObject* missionGuiObject(World& w) {
  GameObject* gui = w.createObject("GUIController");
  auto* g = gui->addComponent<GUIController>();
  // Makes a child of the GUI with the wanted starting state and returns it even when it is off, so
  // that it can still be wired up.
  auto child = [&](const char* name, bool on) {
    GameObject* o = w.createObject(name, &gui->transform());
    o->setActive(on);
    return o;
  };
  g->pedals = &child("Pedals", true)->transform();
  // The menu object itself is on and its children differ: Resume starts off and Title on. The
  // pause test uses this to see that pausing shows children and resuming hides them.
  GameObject* menu = child("MenuPause", true);
  w.createObject("Resume", &menu->transform())->setActive(false);
  w.createObject("Title", &menu->transform());
  g->menuPause = &menu->transform();
  g->menuTimeIsOut = &child("TimeIsOut", false)->transform();
  g->labelYouWinT = &child("YouWin", false)->transform();
  GameObject* clock = child("Clock", false);
  clock->addComponent<GUIText>();
  // The links run both ways: the clock reports its time out to the GUI, and the GUI drives the
  // clock through `timerT`. The countdown below gets the same clock, which it starts at the go.
  clock->addComponent<Timer>()->guiController = g;
  g->timerT = &clock->transform();
  GameObject* countdown = child("Countdown", false);
  countdown->addComponent<GUIText>();
  countdown->addComponent<Countdown>()->timer = clock->getComponent<Timer>();
  g->countdown = &countdown->transform();
  GameObject* status = child("Status", true);
  status->addComponent<GUIText>();
  g->missionStatus = &status->transform();
  GameObject* car = playerCar(w);
  // Held in place until the countdown lets the car go, which the countdown test checks.
  car->getComponent<Rigidbody>()->setIsKinematic(true);
  return gui;
}
void missionGui(World& w) { missionGuiObject(w); }

TEST(MissionClock, ShowsTheLimitThenTheTimeLeftAndReportsTheTimeOutOnceAtZero) {
  Level level(missionGui);
  auto* gui = level.get<GUIController>("GUIController");
  // Setting the limit already writes it to the clock's text, before the clock is started.
  gui->SetTimer(1.f);
  auto* clock = level.gui("Clock")->getComponent<Timer>();
  EXPECT_EQ(clock->text(), "Time: 1.00");
  level.frame();
  EXPECT_EQ(clock->text(), "Time: 1.00") << "idle until started";
  clock->StartTimer();
  level.seconds(0.5);
  EXPECT_EQ(clock->text(), "Time: 0.50");
  level.seconds(0.5);  // exactly the limit: out
  EXPECT_EQ(clock->text(), "Time is out ");
  EXPECT_TRUE(clock->reported());
  EXPECT_TRUE(level.gui("TimeIsOut")->activeSelf());
  EXPECT_FLOAT_EQ(level.world.time().timeScale, 1e-9f);
  EXPECT_TRUE(level.world.service<Audio>().paused());
  gui->HideMissionTimeIsOut();
  // Time goes on past the limit with the menu closed. A clock that reported on each frame at zero
  // would open the menu again.
  level.seconds(0.5);
  EXPECT_FALSE(level.gui("TimeIsOut")->activeSelf()) << "reported once";
  EXPECT_EQ(clock->text(), "Time is out ");
}

TEST(MissionClock, AFrozenClockKeepsItsValueAndNeverTimesOut) {
  Level level(missionGui);
  level.get<GUIController>("GUIController")->SetTimer(2.f);
  auto* clock = level.gui("Clock")->getComponent<Timer>();
  clock->StartTimer();
  level.seconds(1.5);
  // Frozen 1.5 seconds into a limit of 2, so 0.50 is left. The three seconds that follow would run
  // far past the limit if the clock were still counting.
  clock->SaveTime();
  level.seconds(3.0);
  EXPECT_EQ(clock->text(), "Time: 0.50");
  EXPECT_FALSE(clock->reported());
  // In test mode the text shows the time since the level was loaded, even on a frozen clock.
  clock->testMode = true;
  level.frame();
  EXPECT_EQ(clock->text(), Timer::timeText(level.world.time().timeSinceLevelLoad));
}

// A host language that writes a comma for the decimal point.
struct CommaDecimals : std::numpunct<char> {
  char do_decimal_point() const override { return ','; }
};

TEST(MissionClock, WritesADecimalPointWhateverTheHostLanguage) {
  // The locale takes ownership of the facet, so the `new` needs no matching delete.
  const std::locale before = std::locale::global(std::locale(std::locale::classic(), new CommaDecimals));
  const std::string text = Timer::timeText(90.0);
  const std::string small = Timer::timeText(1.005);
  // The global locale is put back before the checks, so that their messages and the tests that
  // follow run under the old one.
  std::locale::global(before);
  EXPECT_EQ(text, "Time: 90.00");
  // 1.005 has no exact binary value and may be rounded to 1.00 or 1.01. Only the first eight
  // characters are compared, which end with the decimal point.
  EXPECT_EQ(small.substr(0, 8), "Time: 1.");
}

TEST(Countdown, CountsFourToOneThenGoStartsTheClockAndLetsTheCarGo) {
  Level level(missionGui);
  auto* gui = level.get<GUIController>("GUIController");
  gui->SetTimer(30.f);
  gui->StartCountdown();
  auto* text = level.gui("Countdown")->getComponent<GUIText>();
  std::vector<std::string> shown;
  for (int i = 0; i < 28; ++i) {  // 3.5 s
    level.frame();
    // Keeps a text only when it differs from the last one, so 28 frames shrink to the order in
    // which the texts appeared.
    if (shown.empty() || shown.back() != text->text) shown.push_back(text->text);
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"4", "3", "2", "1", "GO !!!"}));
  EXPECT_TRUE(level.gui("Clock")->getComponent<Timer>()->running());
  // At the go the body is no longer kinematic, so physics can move the car again.
  EXPECT_FALSE(level.find("Car")->getComponent<Rigidbody>()->isKinematic());
  level.seconds(1.5);
  EXPECT_TRUE(level.gui("Countdown")->activeSelf());
  level.seconds(0.75);
  EXPECT_FALSE(level.gui("Countdown")->activeSelf()) << "the go text is gone two seconds after it came";
  // The number is rounded to the nearest second and not cut off: 3.5 gives 4 and 2.49 gives 2.
  EXPECT_EQ(Countdown::secondsText(3.5f), "4");
  EXPECT_EQ(Countdown::secondsText(2.49f), "2");
}

TEST(Countdown, AShortCountShowsGoOnItsFirstFrame) {
  Level level(missionGui);
  auto* countdown = level.gui("Countdown")->getComponent<Countdown>();
  // The count is changed before the countdown starts, and half a second is too short for any
  // number to be shown.
  countdown->count = 0.5f;
  level.get<GUIController>("GUIController")->StartCountdown();
  level.frame();
  EXPECT_EQ(level.gui("Countdown")->getComponent<GUIText>()->text, "GO !!!");
  EXPECT_TRUE(countdown->ended());
}

TEST(MissionGui, StatusLineWinLabelAndPauseMenu) {
  Level level(missionGui);
  auto* gui = level.get<GUIController>("GUIController");
  gui->SetMissionString("Gates", "of 12");
  // The value between the two parts starts at 0, and `UpdateMissionStatus` replaces that part
  // alone.
  EXPECT_EQ(gui->statusText(), "Gates 0 of 12");
  gui->UpdateMissionStatus("3");
  EXPECT_EQ(gui->statusText(), "Gates 3 of 12");
  gui->SetMissionString("", "");
  // With both parts empty the whole line is empty; the value must not be left standing alone.
  EXPECT_EQ(gui->statusText(), "");

  // Complete after the clock ran out: not frozen, but the label shows and goes.
  gui->SetTimer(0.25f);
  auto* clock = level.gui("Clock")->getComponent<Timer>();
  clock->StartTimer();
  // Twice the limit, so the time is certainly out before the mission is completed.
  level.seconds(0.5);
  gui->HideMissionTimeIsOut();
  gui->MissionComplete();
  EXPECT_FALSE(clock->frozen());
  EXPECT_TRUE(level.gui("YouWin")->activeSelf());
  // Completing the mission takes the clock and the status line away along with the label, and all
  // three are checked after the same wait.
  level.seconds(5.125);
  EXPECT_FALSE(level.gui("YouWin")->activeSelf());
  EXPECT_FALSE(level.gui("Clock")->activeSelf());
  EXPECT_FALSE(level.gui("Status")->activeSelf());

  // Switched off by hand, so that finding the pedals on after `Unpaused` shows that resuming
  // brings them back.
  level.gui("Pedals")->setActive(false);
  gui->Paused();
  EXPECT_TRUE(level.gui("MenuPause")->transform().child(0)->gameObject().activeSelf());
  EXPECT_FLOAT_EQ(level.world.time().timeScale, 1e-9f);
  gui->Unpaused();
  // Title was on before the pause and must be off as well: resuming hides all children instead of
  // restoring their earlier state.
  for (Transform* c : level.gui("MenuPause")->transform().children()) EXPECT_FALSE(c->gameObject().activeSelf());
  EXPECT_TRUE(level.gui("Pedals")->activeSelf());
  EXPECT_FLOAT_EQ(level.world.time().timeScale, 1.f);
  EXPECT_FALSE(level.world.service<Audio>().paused());
}

TEST(MissionPause, TakesHoldAQuarterSecondLaterAndResumesAtOnce) {
  Level level([](World& w) {
    GameObject* gui = missionGuiObject(w);
    gui->addComponent<Paused>()->guiController = gui->getComponent<GUIController>();
  });
  level.frame();
  auto* pause = level.get<Paused>("GUIController");
  pause->SetPause();
  pause->SetPause();  // two toggles within the quarter second: two pauses are on their way
  EXPECT_FALSE(pause->isPaused());
  level.frame();
  EXPECT_FALSE(pause->isPaused());
  // The second frame makes 0.25 seconds and the pause takes hold. The second request must not turn
  // it back off.
  level.frame();
  EXPECT_TRUE(pause->isPaused());
  EXPECT_FLOAT_EQ(level.world.time().timeScale, 1e-9f);
  Input& input = level.world.service<Input>();
  // The key is held for one frame, which is enough to resume. This has to work although the time
  // scale is close to zero.
  input.keyEvent(Key::Escape, true);
  level.frame();
  input.keyEvent(Key::Escape, false);
  EXPECT_FALSE(pause->isPaused());
  EXPECT_FLOAT_EQ(level.world.time().timeScale, 1.f);
}

// Money packs under a PrizeMoney with the wallet beside it.
void moneyPacks(World& w) {
  GameObject* o = w.createObject("Packs");
  auto* wallet = o->addComponent<PlayerMoney>();
  auto* prize = o->addComponent<PrizeMoney>();
  prize->prizeAmount = 500;
  prize->money = wallet;
  for (int i = 0; i < 3; ++i) {
    GameObject* p = w.createObject("Pack" + std::to_string(i), &o->transform());
    p->addComponent<MeshFilter>();
    p->addComponent<MeshRenderer>();
    // The order in this list is the order of the characters in the stored string, so Pack0 is the
    // first one.
    prize->pack.emplace_back(&p->transform());
  }
}

TEST(MoneyPacks, CollectedPacksStayGoneForTheWholeGame) {
  Level level(moneyPacks);
  Settings& store = storedSettings(level.world);
  // With nothing stored beforehand, the level writes a '1' for each of its three packs.
  EXPECT_EQ(store.getString(keys::moneyPack), "111");
  auto* prize = level.get<PrizeMoney>("Packs");
  // Hiding a pack's renderer is how it counts as collected; `GoldFind` then brings the stored
  // string into line with the renderers.
  level.get<MeshRenderer>("Packs/Pack0")->setEnabled(false);
  level.get<MeshRenderer>("Packs/Pack2")->setEnabled(false);
  prize->GoldFind();
  // Two packs are hidden before the one call, and it still pays 500 and not 1000.
  EXPECT_EQ(store.getInt(keys::money), 500) << "one payment per call";
  EXPECT_EQ(store.getString(keys::moneyPack), "010");
  // Runs the builder again in the same world, so the new packs meet the string stored by the old
  // ones.
  level.world.scenes().reload();
  level.frame();
  EXPECT_EQ(level.find("Packs/Pack0"), nullptr);
  EXPECT_NE(level.find("Packs/Pack1"), nullptr);
  EXPECT_EQ(level.find("Packs/Pack2"), nullptr);
}

TEST(MoneyPacks, AShorterStoredStringLeavesTheNewPacksPresentAndGrows) {
  Level level([](World& w) {
    // Written before the packs are made, so the level starts with a string that covers Pack0
    // alone.
    storedSettings(w).setString(keys::moneyPack, "0");
    moneyPacks(w);
  });
  EXPECT_EQ(level.find("Packs/Pack0"), nullptr);
  EXPECT_NE(level.find("Packs/Pack1"), nullptr);
  EXPECT_NE(level.find("Packs/Pack2"), nullptr);
  // The characters that were missing are filled in as '1': "0" becomes "011" when the level
  // starts.
  EXPECT_EQ(storedSettings(level.world).getString(keys::moneyPack), "011");
  level.get<MeshRenderer>("Packs/Pack2")->setEnabled(false);
  level.get<PrizeMoney>("Packs")->GoldFind();
  EXPECT_EQ(storedSettings(level.world).getString(keys::moneyPack), "010");
}

TEST(MeshDeformation, HardImpactsDentTheStruckSideAndTheResetUndoesThem) {
  Level level([](World& w) {
    GameObject* car = w.createObject("Car");
    car->addComponent<Rigidbody>()->setUseGravity(false);
    GameObject* body = w.createObject("Body", &car->transform());
    body->addComponent<MeshFilter>()->mesh = Mesh::primitiveMesh(PrimitiveType::Cube);
    auto* parts = car->addComponent<DamageParts>();
    // This only names the part. The dents have no mesh to work on until `SetDamageParts` hands it
    // over, which is why the first impact below does nothing.
    parts->AddDamagePart(body->getComponent<MeshFilter>());
    car->addComponent<MeshDeformation>();
  });
  auto* dents = level.get<MeshDeformation>("Car");
  auto* parts = level.get<DamageParts>("Car");
  auto* body = level.get<MeshFilter>("Car/Body");
  // Holds on to the undented mesh, so that the checks can compare identity: the same mesh or
  // another one.
  const MeshRef original = body->mesh;
  dents->Impact(Vec3(0.f, 0.f, 1.f), 20.f);
  EXPECT_EQ(body->mesh, original) << "no meshes handed over yet";
  parts->SetDamageParts();
  // Half the least speed that dents, taken from the component so that the test follows a change of
  // that value.
  dents->Impact(Vec3(0.f, 0.f, 1.f), dents->minImpactSpeed * 0.5f);
  EXPECT_EQ(body->mesh, original) << "a light knock";
  dents->Impact(Vec3(0.f, 0.f, 1.f), 20.f);
  // The body has to get a dented mesh of its own, leaving the original as it was for the reset to
  // put back.
  ASSERT_NE(body->mesh, original);
  // Both start outside the cube's range of -0.5 to 0.5 and on the far side, so the first vertex
  // replaces them.
  float front = -1.f, back = 1.f;
  for (const Vec3& v : body->mesh->vertices()) {
    front = std::max(front, v.z);
    back = std::min(back, v.z);
  }
  // The impact came from +z, so the foremost vertex must have moved back by more than 0.1, from
  // 0.5 to below 0.4.
  EXPECT_LT(front, 0.5f - 0.1f) << "the nose is pushed in";
  EXPECT_FLOAT_EQ(back, -0.5f) << "the tail is untouched";
  parts->SetNoDamageParts();
  EXPECT_EQ(body->mesh, original);
  // The reset also takes the meshes away from the dents, returning them to the state before
  // `SetDamageParts`.
  EXPECT_EQ(dents->meshCount(), 0u);
}

}  // namespace
}  // namespace sv::game::test
