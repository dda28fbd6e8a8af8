// The driving levels' controller and HUD: getting out and in, the pause and its music, the
// statistics view, rewards, the race end, the game over, the car list's hand-over and the
// reset of an overturned car; a small level built in code.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "game/economy/GameCarList.hpp"
#include "game/economy/PlayerMoney.hpp"
#include "game/economy/SettingKeys.hpp"
#include "game/economy/Utilities.hpp"
#include "game/level/FPSInputController.hpp"
#include "game/level/GUIController2.hpp"
#include "game/level/GameController.hpp"
#include "game/level/MusicPlayer.hpp"
#include "platform/audio/AudioSource.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/World.hpp"
#include "platform/input/Input.hpp"
#include "platform/physics/BoxCollider.hpp"
#include "platform/physics/CapsuleCollider.hpp"
#include "platform/physics/Rigidbody.hpp"
#include "platform/storage/StoredSettings.hpp"
#include "platform/ui/Text.hpp"
#include "platform/vehicle/CarCamera.hpp"
#include "platform/vehicle/CarController.hpp"
#include "platform/weapons/FirstPersonController.hpp"
#include "platform/weapons/Gun.hpp"
#include "platform/weapons/GunHolder.hpp"

namespace sv::game::test {
namespace {

// Options read while the driving scene is built. DrivingLevel takes them in its constructor,
// stores the chosen index and then loads the scene, so a test picks its level by naming the fields
// it changes, such as {.cars = 3, .selected = 2}. The steps after the load run the level's own
// start-up, and the tests then press keys or call the controller and read the panels, music,
// settings and log. The mark for "nothing stored" is -100 and not -1, because -1 is itself a
// stored value that one test tries.
struct DriveSetup {
  int cars = 1;
  bool entrance = true;
  int selected = -100;  // stored "SelectedCarIndex" unless -100
};

// A driving level: cars (with entrances) under a car list, the controller with its HUD,
// wallet and music on "MAIN", and the panels.
class DrivingLevel {
 public:
  explicit DrivingLevel(DriveSetup setup = {}) : setup_(setup) {
    // Stored ahead of the load, since the car list chooses its car while the level starts up.
    // Written later, it would leave car 0 chosen.
    if (setup.selected != -100) storedSettings(world).setInt(keys::selectedCarIndex, setup.selected);
    // The lambda keeps a pointer to this object and runs again when "drive" is reloaded. The
    // restart then puts new objects behind gc, gui, music and cam, so pointers a test took earlier
    // no longer belong to the level.
    world.scenes().add("drive", [this](World& w) { build(w); });
    world.scenes().load("drive");
    frames(2);  // the load and creation, then the first frame
  }

  void build(World& w) {
    // A spot away from the origin with a quarter turn, so that a car left where it was created
    // cannot pass for one that was placed. A yaw of 90 degrees points the nose along +x, which the
    // heading checks rely on.
    GameObject* start = w.createObject("StartPoint");
    start->transform().setPosition({10.f, 0.f, 20.f});
    start->transform().setRotation(Quat::euler(0.f, 90.f, 0.f));
    // A bare object is enough here. The car list looks for it by name and logs an error when it is
    // absent.
    w.createObject("Camera");
    GameObject* list = w.createObject("Cars");
    list->addComponent<GameCarList>();
    for (int i = 0; i < setup_.cars; ++i) {
      GameObject* car = w.createObject("Car" + std::to_string(i), &list->transform());
      // Without gravity the car keeps its exact place through the frames, so the tests can compare
      // positions for equality with the start point.
      car->addComponent<Rigidbody>()->setUseGravity(false);
      w.createObject("Body", &car->transform())->addComponent<BoxCollider>();
      car->addComponent<CarController>();
      if (setup_.entrance) {
        GameObject* e = w.createObject("Entrance", &car->transform());
        e->setTag("CarEntrance");
        // The entrance is the car's child and moves and turns with it. With the car at (10, 0, 20)
        // and a yaw of 90 degrees, this offset comes out at (10, 1, 22) in the world.
        e->transform().setLocalPosition({-2.f, 1.f, 0.f});
      }
    }
    cam = w.createObject("CarCamera");
    cam->addComponent<CarCamera>();
    GameObject* canvas = w.createObject("Canvas");
    // Each panel becomes a direct child of "Canvas", where shown() looks it up by name. The flag
    // is its state before the controller acts, so a panel that a test expects to appear starts
    // switched off.
    auto panel = [&](const char* name, bool on) {
      GameObject* p = w.createObject(name, &canvas->transform());
      p->setActive(on);
      return p;
    };
    GameObject* main = w.createObject("MAIN");
    main->setTag("MAIN");
    GameObject* gameMusic = w.createObject("GameMusic", &main->transform());
    GameObject* pauseMusic = w.createObject("PauseMusic", &main->transform());
    auto* wallet = main->addComponent<PlayerMoney>();
    gui = main->addComponent<GUIController2>();
    gui->pauseGUI = panel("Pause", false);
    gui->pedalsGUI = panel("Pedals", true);
    gui->buttonsGUI = panel("Buttons", true);
    gui->enterExitBtn = panel("EnterExit", true);
    gui->changeCamBtn = panel("ChangeCam", true);
    gui->resetCarBtn = panel("ResetCar", false);
    gui->btnPause = panel("PauseBtn", true);
    gui->statisticPanel = panel("Statistics", false);
    gui->damagedGui = panel("Damaged", false);
    gui->gameOverGui = panel("GameOver", false);
    gui->messagesGUI = panel("Messages", true);
    GameObject* money = panel("Money", true);
    money->addComponent<Text>();
    wallet->moneyTxt = money->getComponent<Text>();
    gui->money = money;
    // The template runs its function for each copy, so each message is a new object with its own
    // Text, placed under the parent that the GUI hands in.
    gui->floatingMessages = FunctionTemplate::make("FloatingMessage", [](World& world, Transform* parent) {
      GameObject* m = world.createObject("FloatingMessage", parent);
      m->addComponent<Text>();
      return m;
    });
    music = main->addComponent<MusicPlayer>();
    music->gameMusic = gameMusic->addComponent<AudioSource>();
    music->pauseMusic = pauseMusic->addComponent<AudioSource>();
    // Two different clips, so a test can tell from the source's clip whether the pause or the
    // statistics started the music. Five seconds outlast the single frame after which the pause
    // test asks whether it plays.
    music->audioClipPause =
        world.content().add(std::make_shared<const AudioClip>(AudioClip::sine("pause-tone", 220.f, 5.f)));
    music->audioClipLeaderboard =
        world.content().add(std::make_shared<const AudioClip>(AudioClip::sine("stats-tone", 330.f, 5.f)));
    gc = main->addComponent<GameController>();
    gc->cameraCar = &cam->transform();
    // This names the first car, or null in a level without cars. The car list replaces it with the
    // chosen car during start-up, so with index 2 stored gc->playerCar ends up as "Car2".
    gc->playerCar = list->transform().child(0) ? &list->transform().child(0)->gameObject() : nullptr;
    gc->carGui = panel("CarGui", true);
    gc->fpsGui = panel("FpsGui", false);
    gc->playerFirstPersonPrefab = FunctionTemplate::make("Player", [](World& world, Transform* parent) {
      GameObject* p = world.createObject("Player", parent);
      p->setTag("PlayerFPS");
      p->addComponent<CapsuleCollider>();
      // Gravity is off so that the player, once out of the car, stays at the entrance. The test
      // compares the two positions to within 1e-4 after two frames have run.
      p->addComponent<FirstPersonController>()->gravity = 0.f;
      p->addComponent<GunHolder>();
      p->addComponent<FPSInputController>();
      // Two guns are the least that lets GunHolder switch. With exactly two, a second switch also
      // returns to the first index, which the game over test counts on.
      world.createObject("Rifle", &p->transform())->addComponent<Gun>();
      world.createObject("Pistol", &p->transform())->addComponent<Gun>();
      return p;
    });
  }

  void frames(int n) {
    for (int i = 0; i < n; ++i) world.step(kFrame);
  }
  // Runs scaled seconds in frames of a tenth of a second of real time.
  void seconds(double s) { frames(static_cast<int>(s / kFrame + 0.5)); }
  // Holds the key for one frame and lets it go for another, so the controller sees both the press
  // and the release. One call therefore moves the level on by 0.2 seconds of real time.
  void release(Key key) {
    Input& input = world.service<Input>();
    input.keyEvent(key, true);
    world.step(kFrame);
    input.keyEvent(key, false);
    world.step(kFrame);
  }
  // Reads the panel's own switch and not that of its parents. An unknown name also gives false, so
  // a name must match the one given to panel() for a check for false to mean something.
  bool shown(const char* name) const {
    GameObject* p = world.find("Canvas")->transform().find(name)
                        ? &world.find("Canvas")->transform().find(name)->gameObject()
                        : nullptr;
    return p && p->activeSelf();
  }
  // Null in a level without an entrance, where no player is made.
  GameObject* player() const { return gc->playerFirstPerson().get(); }
  // Asks the controller for its car at each call, so it follows the car list's choice and needs
  // playerCar to be set.
  CarController* car() const { return gc->playerCar->getComponent<CarController>(); }
  float timeScale() const { return world.time().timeScale; }

  // A tenth of a second has no exact binary form, which is why seconds() adds 0.5 before it cuts
  // to a whole number. For 0.6 the division gives just under 6 and a plain cast would run 5 frames
  // instead of 6.
  static constexpr double kFrame = 0.1;

  // Declared ahead of the world, so it exists first and goes last, and the messages logged during
  // the load are counted too.
  LogCapture log;
  World world;
  GameController* gc = nullptr;
  GUIController2* gui = nullptr;
  MusicPlayer* music = nullptr;
  GameObject* cam = nullptr;

 private:
  // Kept as a member because build() reads it at each load, also at the reload after a restart.
  DriveSetup setup_;
};

TEST(GameController, StartsDrivingWithThePlayerOnFootHiddenAtTheEntrance) {
  DrivingLevel level;
  EXPECT_TRUE(level.gc->playerInCar);
  EXPECT_FALSE(level.gc->paused);
  ASSERT_NE(level.player(), nullptr);
  // The player on foot already exists while driving and is merely switched off. Leaving the car
  // switches the same object on.
  EXPECT_FALSE(level.player()->activeSelf());
  ASSERT_NE(level.gc->spawnPoint(), nullptr);
  EXPECT_EQ(level.gc->spawnPoint()->gameObject().name(), "Entrance");
  // The car list put the car at the start point and handed it over.
  EXPECT_EQ(level.gc->playerCar->transform().position(), Vec3(10.f, 0.f, 20.f));
  EXPECT_EQ(level.cam->getComponent<CarCamera>()->target.get(), &level.gc->playerCar->transform());
  EXPECT_FLOAT_EQ(level.timeScale(), 1.f);
}

TEST(GameController, QLeavesAndELeavesAgainOnlyFromTheOtherState) {
  DrivingLevel level;
  // E has no effect while driving and Q has none on foot, whereas EnterExitCar() goes whichever
  // way is open.
  level.release(Key::E);  // already driving: nothing changes
  EXPECT_TRUE(level.gc->playerInCar);
  EXPECT_FALSE(level.player()->activeSelf());

  // The car is pitched by 30 and rolled by 20 degrees so that copying its whole rotation would
  // fail. The player's up vector would then have a y of cos 30 times cos 20, about 0.81, far below
  // the 0.999 asked for.
  level.gc->playerCar->transform().setRotation(Quat::euler(30.f, 90.f, 20.f));
  level.release(Key::Q);
  EXPECT_FALSE(level.gc->playerInCar);
  GameObject* p = level.player();
  EXPECT_TRUE(p->activeSelf());
  EXPECT_LT(distance(p->transform().position(), level.gc->spawnPoint()->position()), 1e-4f);
  // Upright, facing the car's heading.
  EXPECT_GT((p->transform().rotation() * Vec3(0.f, 1.f, 0.f)).y, 0.999f);
  EXPECT_GT(dot(p->transform().forward(), Vec3(1.f, 0.f, 0.f)), 0.999f);
  EXPECT_FALSE(level.cam->activeSelf());
  EXPECT_FALSE(level.shown("CarGui"));
  EXPECT_TRUE(level.shown("FpsGui"));
  EXPECT_FALSE(level.car()->controlEnabled());
  EXPECT_FALSE(level.car()->engineRunning());
  EXPECT_FALSE(level.music->gameMusic->mute);

  level.release(Key::Q);  // walking: nothing changes
  EXPECT_FALSE(level.gc->playerInCar);
  // The same call that takes the player out in other tests brings him back in here, since it
  // switches from the current state.
  level.gc->EnterExitCar();
  EXPECT_TRUE(level.gc->playerInCar);
  EXPECT_FALSE(p->activeSelf());
  EXPECT_TRUE(level.cam->activeSelf());
  EXPECT_TRUE(level.shown("CarGui"));
  EXPECT_TRUE(level.car()->controlEnabled());
  EXPECT_TRUE(level.music->gameMusic->mute) << "entering mutes the nature sound";
}

TEST(GameController, PauseSlowsTimeSwitchesTheMusicAndTheControlsComeBackOnlyWhenDriving) {
  // Both states need a level of their own, because resuming must bring back the driving controls
  // in one and keep them hidden in the other.
  for (bool driving : {true, false}) {
    SCOPED_TRACE(driving ? "driving" : "on foot");
    DrivingLevel level;
    if (!driving) level.gc->EnterExitCar();
    Input& input = level.world.service<Input>();
    input.keyEvent(Key::Escape, true);
    level.frames(1);
    // The release is fed in but no frame follows it, so the checks below see the state right after
    // the frame of the press.
    input.keyEvent(Key::Escape, false);
    EXPECT_TRUE(level.gc->paused);
    // Time is slowed by a factor of 1e-9 and not set to zero. A frame of 0.1 seconds then adds
    // 1e-10 seconds of scaled time, so delayed calls practically stand still.
    EXPECT_FLOAT_EQ(level.timeScale(), 1e-9f);
    EXPECT_TRUE(level.shown("Pause"));
    EXPECT_FALSE(level.shown("Pedals"));
    EXPECT_FALSE(level.shown("Messages"));
    EXPECT_TRUE(level.music->pauseMusic->isPlaying());
    EXPECT_TRUE(level.music->gameMusic->mute);
    if (!driving) {
      // On foot, the slowed time is not enough: the player's input component and the gun must be
      // switched off as well.
      EXPECT_FALSE(level.player()->getComponent<FPSInputController>()->enabled());
      EXPECT_FALSE(level.player()->getComponentInChildren<Gun>()->active);
    }
    // SetPause() takes no argument and flips the state, so this second request resumes.
    level.gc->SetPause();
    EXPECT_FALSE(level.gc->paused);
    EXPECT_FLOAT_EQ(level.timeScale(), 1.f);
    EXPECT_FALSE(level.shown("Pause"));
    EXPECT_EQ(level.shown("Pedals"), driving);
    EXPECT_EQ(level.shown("ChangeCam"), driving);
    EXPECT_FALSE(level.music->pauseMusic->isPlaying());
    EXPECT_FALSE(level.music->gameMusic->mute) << "the nature sound is back after a pause, even while driving";
  }
}

TEST(GameController, PauseRequestsAreIgnoredDuringTheStatisticsAndAfterTheDamage) {
  DrivingLevel level;
  // The statistics slow time just as the pause does but leave paused false. They have a flag of
  // their own, and while it is set a pause request is dropped.
  level.gc->OnBtnStatistic(true);
  EXPECT_TRUE(level.gc->leaderboardShow);
  EXPECT_FLOAT_EQ(level.timeScale(), 1e-9f);
  EXPECT_EQ(level.music->pauseMusic->clip, level.music->audioClipLeaderboard);
  level.gc->SetPause();
  EXPECT_FALSE(level.gc->paused);
  level.gc->OnBtnStatistic(false);
  EXPECT_FLOAT_EQ(level.timeScale(), 1.f);
  EXPECT_FALSE(level.shown("Statistics"));

  level.gc->PlayerDamaged();
  EXPECT_TRUE(level.shown("Damaged"));
  // The flag is set within the call itself, while the game over panel follows later. Pausing is
  // thus refused during the wait too.
  EXPECT_TRUE(level.gc->gameOver);
  level.gc->SetPause();
  EXPECT_FALSE(level.gc->paused);
}

TEST(GameController, TheGameOverFreezesTheLevelTwoSecondsAfterTheDamage) {
  DrivingLevel level;
  // The player must be out of the car first, as the test watches his guns and his input component.
  level.gc->EnterExitCar();
  GunHolder* guns = level.player()->getComponent<GunHolder>();
  const int before = guns->currentIndex;
  level.gc->PlayerDamaged();
  EXPECT_NE(guns->currentIndex, before);
  // No frame has run since the first call, so both delays fall due together. With two guns the
  // index goes there and back, for example 0, 1, 0.
  level.gc->PlayerDamaged();  // a second routine and a second switch
  EXPECT_EQ(guns->currentIndex, before);
  // 15 frames leave the level short of the two seconds, and 10 more bring it to 2.5, past them.
  level.seconds(1.5);
  EXPECT_FALSE(level.shown("GameOver"));
  level.seconds(1.0);
  EXPECT_TRUE(level.shown("GameOver"));
  EXPECT_TRUE(level.shown("Statistics"));
  EXPECT_FLOAT_EQ(level.timeScale(), 1e-9f);
  EXPECT_FALSE(level.player()->getComponent<FPSInputController>()->enabled());
}

TEST(GameController, ARewardOfZeroStillFloatsAndSaves) {
  DrivingLevel level;
  level.gc->PlayerReward(0);
  Settings& store = storedSettings(level.world);
  // An amount of zero must still write the key, together with the digest of its decimal text, so
  // that the stored pair agrees.
  ASSERT_TRUE(store.hasKey(keys::money));
  EXPECT_EQ(store.getString(keys::moneyVerify), Utilities::Md5Sum("0"));
  GameObject* message = level.world.find("FloatingMessage");
  ASSERT_NE(message, nullptr);
  EXPECT_EQ(message->getComponent<Text>()->text, "+0");
  level.gc->PlayerReward(250);
  // The reward is added to the stored balance, 0 + 250, and the digest is renewed with it.
  EXPECT_EQ(store.getInt(keys::money), 250);
  EXPECT_EQ(store.getString(keys::moneyVerify), Utilities::Md5Sum("250"));
}

TEST(GameController, TheRaceEndOpensThePauseMenuFiveSecondsLaterOrClosesIt) {
  {
    DrivingLevel level;
    level.gc->PlayerTakeAllCheckpoints();
    level.seconds(2.0);
    // No frame runs between the two calls, so no slowed time passes and the count stays at 2.0.
    // Adding 2.5 gives 4.5, before the call is due, and another 0.6 gives 5.1, after it.
    level.gc->SetPause();  // a pause and a resume in between do not move the call
    level.gc->SetPause();
    level.seconds(2.5);
    EXPECT_FALSE(level.gc->paused);
    level.seconds(0.6);
    EXPECT_TRUE(level.gc->paused);
    EXPECT_TRUE(level.shown("Pause"));
  }
  {
    DrivingLevel level;
    level.gc->PlayerTakeAllCheckpoints();
    level.seconds(4.5);
    // The pause menu is up when the call comes (closing the statistics over it gave time
    // back): the call closes it.
    level.gc->SetPause();
    level.gc->OnBtnStatistic(true);
    // Closing the statistics sets the time scale back to 1 although paused stays true. Without
    // this the next 0.6 seconds would add just 6e-10 of scaled time, and the call due at 5 seconds
    // would not come.
    level.gc->OnBtnStatistic(false);
    EXPECT_TRUE(level.gc->paused);
    level.seconds(0.6);
    EXPECT_FALSE(level.gc->paused);
    EXPECT_FALSE(level.shown("Pause"));
  }
}

TEST(GameController, RestartAndMenuRunInNormalTime) {
  DrivingLevel level;
  // Paused first, so that time is slowed when the button is pressed and the check for 1 proves
  // that the button restores it.
  level.gc->SetPause();
  level.gc->OnRestartBtn();
  EXPECT_FLOAT_EQ(level.timeScale(), 1.f);
  // Taken after the button was pressed, yet the count still rises by one in the frames below: the
  // load waits for a frame and is not done inside the call.
  const int loads = level.world.scenes().loadCount();
  level.frames(2);
  EXPECT_EQ(level.world.scenes().loadCount(), loads + 1);
  // Looked up again because the reload has built a new "MAIN" with a new controller.
  auto* gc = level.world.find("MAIN")->getComponent<GameController>();
  gc->SetPause();
  gc->OnMenuBtn();
  EXPECT_FLOAT_EQ(level.timeScale(), 1.f);
  level.frames(1);
  EXPECT_EQ(level.world.scenes().current(), "drive") << "a missing menu scene leaves the level running";
}

TEST(GameController, WithoutACarEntranceThePlayerStaysInTheCarAndTheLogSaysSoOnce) {
  DrivingLevel level({.entrance = false});
  EXPECT_EQ(level.log.count("CarEntrance not found !"), 1u);
  EXPECT_EQ(level.player(), nullptr);
  // One attempt by key and one by call: both leave the player in the car, and the explanation is
  // still logged a single time.
  level.release(Key::Q);
  level.gc->EnterExitCar();
  EXPECT_TRUE(level.gc->playerInCar);
  EXPECT_EQ(level.log.count("GameController: the level has no CarEntrance, so the player cannot leave the car"), 1u);
}

TEST(GameController, TheResetButtonStandsTheCarUprightWhereItLiesAtRest) {
  DrivingLevel level;
  Transform& car = level.gc->playerCar->transform();
  car.setPosition({5.f, 1.f, 7.f});
  car.setRotation(Quat::euler(0.f, 90.f, 180.f));  // on its roof, nose east
  // Gives the car some speed, so that the zero velocity at the end comes from the reset.
  level.gc->playerCar->getComponent<Rigidbody>()->setVelocity({3.f, 0.f, 0.f});
  // No frame runs after this call, so the checks read what the reset itself did and not what the
  // physics made of it.
  level.gc->OnBtnResetCar();
  EXPECT_GT((car.rotation() * Vec3(0.f, 1.f, 0.f)).y, 0.999f);
  EXPECT_GT(dot(car.forward(), Vec3(1.f, 0.f, 0.f)), 0.999f);
  EXPECT_FLOAT_EQ(car.position().x, 5.f);
  EXPECT_FLOAT_EQ(car.position().z, 7.f);
  // The car is lifted while x and z stay the same. The check leaves the height of the lift open.
  EXPECT_GT(car.position().y, 1.f);
  EXPECT_EQ(level.gc->playerCar->getComponent<Rigidbody>()->velocity(), Vec3(0.f));
}

TEST(GUIController2, PausePanelsFollowTheTableAndTheFlashRestoresTheFirstColour) {
  DrivingLevel level;
  GUIController2& gui = *level.gui;
  // The first argument is the pause and the second tells whether the player drives. Unpaused on
  // foot, the pedals and the camera button go while the general buttons stay.
  gui.Pause(false, false);
  EXPECT_FALSE(level.shown("Pedals"));
  EXPECT_FALSE(level.shown("ChangeCam"));
  EXPECT_TRUE(level.shown("Buttons"));
  gui.Pause(false, true);
  EXPECT_TRUE(level.shown("Pedals"));
  EXPECT_TRUE(level.shown("ChangeCam"));
  EXPECT_TRUE(level.shown("EnterExit")) << "never touched";

  Text* money = gui.moneyText();
  ASSERT_NE(money, nullptr);
  money->color = Color::white();
  // Each flash remembers the colour it finds and gives it back about a second later. The first
  // starts at 0 and remembers white, the second starts at 0.5 and remembers red. At 1.1 seconds
  // the first has restored white, and at 1.6 the second has put red on top, so red remains.
  gui.ShowMoney("10", Color::red());
  level.seconds(0.5);
  gui.ShowMoney("20", Color::green());  // remembers the red of the first flash
  EXPECT_EQ(money->color, Color::green());
  level.seconds(0.6);
  EXPECT_EQ(money->color, Color::white());
  level.seconds(0.5);
  EXPECT_EQ(money->color, Color::red());
  EXPECT_EQ(money->text, "20");

  // An empty text still makes a message object, and it lands under the messages panel, as the path
  // below shows.
  gui.ShowFloatingMessage("");
  GameObject* message = level.world.find("Canvas/Messages/FloatingMessage");
  ASSERT_NE(message, nullptr);
  EXPECT_EQ(message->getComponent<Text>()->text, "");
}

TEST(GameCarList, ShowsTheChosenCarAtTheStartPointAndFallsBackToCarZero) {
  struct Case {
    int stored;  // -100: none
    int shown;
    bool warned;
  };
  // Three cars have the indices 0 to 2, so 3 is just past the end and -1 just before the start.
  // Both fall back to car 0 with a warning, while a missing key gives car 0 silently.
  const std::array<Case, 4> cases{{{-100, 0, false}, {2, 2, false}, {3, 0, true}, {-1, 0, true}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    DrivingLevel level({.cars = 3, .selected = c.stored});
    auto* list = level.world.find("Cars")->getComponent<GameCarList>();
    EXPECT_EQ(list->current(), c.shown);
    for (int i = 0; i < 3; ++i) {
      GameObject& car = list->cars()[static_cast<std::size_t>(i)]->gameObject();
      EXPECT_EQ(car.activeSelf(), i == c.shown) << i;
    }
    GameObject* chosen = level.gc->playerCar.get();
    EXPECT_EQ(chosen->name(), "Car" + std::to_string(c.shown)) << "the chosen car is the one that drives";
    EXPECT_EQ(chosen->transform().position(), Vec3(10.f, 0.f, 20.f));
    EXPECT_LT(Quat::angle(chosen->transform().rotation(), Quat::euler(0.f, 90.f, 0.f)), 0.01f);
    // Every car has an entrance of its own, so the spawn point must be the one that belongs to the
    // chosen car.
    EXPECT_EQ(level.gc->spawnPoint()->parent(), &chosen->transform());
    EXPECT_EQ(level.log.count("GameCarList: SelectedCarIndex " + std::to_string(c.stored) +
                              " is not a car of this level, car 0 is used"),
              c.warned ? 1u : 0u);
  }
}

TEST(GameCarList, LoadPlayerCarResetsAWrongDigestOrACarTheLevelDoesNotHave) {
  struct Case {
    const char* what;
    int stored;  // -100: no key
    bool rightDigest;
    bool reset;
  };
  const std::array<Case, 4> cases{{
      {"absent", -100, false, false},
      {"a car of the level", 2, true, false},
      {"past the list with its digest", 5, true, true},
      {"a wrong digest", 1, false, true},
  }};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The level starts without stored values and the keys are written afterwards, so the explicit
    // LoadPlayerCar() call is what reads them. Four cars make 5 an index past the end even with a
    // matching digest.
    DrivingLevel level({.cars = 4});
    Settings& store = storedSettings(level.world);
    if (c.stored != -100) {
      store.setInt(keys::playerCar, c.stored);
      store.setString(keys::playerCarVerify, c.rightDigest ? Utilities::Md5Sum(std::to_string(c.stored)) : "x");
    }
    auto* list = level.world.find("Cars")->getComponent<GameCarList>();
    list->LoadPlayerCar();
    if (c.reset) {
      EXPECT_EQ(list->current(), 0);
      // The fallback of -1 keeps a missing key from passing as a stored 0. The reset must write
      // both the index and its digest, or the next load would find a pair that does not match.
      EXPECT_EQ(store.getInt(keys::playerCar, -1), 0);
      EXPECT_EQ(store.getString(keys::playerCarVerify), Utilities::Md5Sum("0"));
    } else {
      EXPECT_EQ(list->current(), c.stored == -100 ? 0 : c.stored);
      // A missing key is not treated as tampering: car 0 stays current and nothing is written.
      EXPECT_EQ(store.hasKey(keys::playerCar), c.stored != -100);
    }
  }
}

TEST(GameCarList, AMissingStartPointOrCameraIsLoggedAndTheCarStaysPut) {
  World world;
  LogCapture log;
  world.scenes().add("bare", [](World& w) {
    GameObject* list = w.createObject("Cars");
    list->addComponent<GameCarList>();
    // The car has a position of its own, unlike the origin, so the last check can tell that it was
    // left alone.
    w.createObject("Car0", &list->transform())->transform().setPosition({1.f, 2.f, 3.f});
  });
  world.scenes().load("bare");
  world.step(0.1);
  EXPECT_EQ(log.count("GameCarList: the start point object StartPoint was not found. This is NO GOOD !"), 1u);
  EXPECT_EQ(log.count("GameCarList: the camera rig object Camera was not found. This is NO GOOD !"), 1u);
  EXPECT_EQ(world.find("Car0")->transform().position(), Vec3(1.f, 2.f, 3.f));
}

}  // namespace
}  // namespace sv::game::test
