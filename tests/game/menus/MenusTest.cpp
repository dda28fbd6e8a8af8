// The scene flow's components: the splash, the preview's level choice and its advert hold,
// the delayed loader, the advert countdown, the main menu and its links, and the options.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include "game/economy/SettingKeys.hpp"
#include "game/economy/Utilities.hpp"
#include "game/menus/AdsPeriodically.hpp"
#include "game/menus/AdsRunAtStart.hpp"
#include "game/menus/BuildLinks.hpp"
#include "game/menus/LevelChoice.hpp"
#include "game/menus/MainMenuController.hpp"
#include "game/menus/OptionsPanel.hpp"
#include "game/menus/PreviewSceneController.hpp"
#include "game/menus/ScreenFader.hpp"
#include "game/menus/StoreLinks.hpp"
#include "game/menus/Utils.hpp"
#include "game/menus/test.hpp"
#include "game/social/Social2.hpp"
#include "platform/audio/Audio.hpp"
#include "platform/audio/AudioSource.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/World.hpp"
#include "platform/input/Input.hpp"
#include "platform/services/PlayerOptions.hpp"
#include "platform/services/Services.hpp"
#include "platform/storage/StoredSettings.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Text.hpp"

namespace sv::game {
namespace {

// Runs the splash, preview, menu, level choice, advert and options components in small worlds
// built in code, stepped a sixtieth of a second at a time. A test builds its objects between
// beginBuild and endBuild, calls the handler a button would call or lets time pass, then reads
// back the current scene, the stored settings, the log or the advert state. The Menu fixture
// extends Flow, so both share one world and one log capture. Table-driven tests make a new World
// for each row, because stored levels and playing adverts belong to a world and would otherwise
// leak into the next row.
constexpr double kFrame = 1.0 / 60.0;

// A world with named empty scenes to go to; frames counted in scaled seconds.
class Flow : public ::testing::Test {
 protected:
  // "garage" is left out of the list: the test of a missing garage relies on that name being
  // unknown here.
  Flow() {
    for (const char* name : {"menu", "hunt", "level1", "level2", "level3", "next"})
      world.scenes().add(name, [](World&) {});
  }
  // Steps run whatever the time scale is, so a test can pass frames in a frozen game and show that
  // nothing moved.
  void frames(int n) {
    for (int i = 0; i < n; ++i) world.step(kFrame);
  }
  // Steps until the current scene is `name` or `seconds` of real time passed; the time
  // it took, or nullopt.
  std::optional<double> secondsUntilScene(const std::string& name, double seconds) {
    // Measured in unscaled time, so a time scale of 0 cannot keep the loop from reaching its
    // limit.
    const double start = world.time().unscaledTime;
    // The scene is compared after each step, so the shortest answer is one frame, even when the
    // scene was current at the call.
    while (world.time().unscaledTime - start < seconds) {
      world.step(kFrame);
      if (world.scenes().current() == name) return world.time().unscaledTime - start;
    }
    return std::nullopt;
  }
  // The setter runs after the component is added and before endBuild, so the fields hold their
  // values before the build is finished. The pointer returned is borrowed from the world; don't
  // delete it.
  template <class T>
  T* make(const char* name = "Object", std::function<void(T&)> set = {}) {
    world.beginBuild();
    T* c = world.createObject(name)->addComponent<T>();
    if (set) set(*c);
    world.endBuild();
    return c;
  }
  World world;
  // Declared after the world, so it is constructed later and destroyed earlier than the world.
  LogCapture log;
};

TEST_F(Flow, SplashIsTransparentAtCreationOpaqueWithinTwoThirdsOfASecondAndMovesOnAfterFive) {
  world.beginBuild();
  GameObject* logo = world.createObject("Logo");
  Image* image = logo->addComponent<Image>();
  // Opaque black is the opposite of what is expected after the build, so the two checks below
  // prove that the fader set both the alpha (1 to 0) and the colour (red 0 to 1).
  image->color = Color::black();
  auto* fader = logo->addComponent<ScreenFader>();
  fader->nextLevelName = "menu";
  world.endBuild();
  EXPECT_EQ(image->color.a, 0.f);
  EXPECT_EQ(image->color.r, 1.f);
  int opaqueAt = -1;
  // Stops at the first frame whose alpha is exactly 1. If 60 frames pass without one, opaqueAt
  // stays -1 and the assertion below ends the test.
  for (int i = 1; i <= 60 && opaqueAt < 0; ++i) {
    frames(1);
    if (image->color.a == 1.f) opaqueAt = i;
  }
  ASSERT_GT(opaqueAt, 0);
  EXPECT_LE(opaqueAt, 41) << "opaque within 2/3 s (40 frames and the one that crosses it)";
  auto took = secondsUntilScene("menu", 10.0);
  ASSERT_TRUE(took);
  // The search for the menu begins after the fade-in, so the frames already used are added back:
  // opaque at frame 41 is 0.683 s, which leaves about 4.317 s for the rest.
  EXPECT_NEAR(*took + opaqueAt * kFrame, 5.0, 0.05);
}

TEST_F(Flow, SplashWithoutANextSceneFadesOutAndStays) {
  world.beginBuild();
  GameObject* logo = world.createObject("Logo");
  Image* image = logo->addComponent<Image>();
  // The delay is cut to 1 s so that 90 frames, 1.5 s, cover the fade-out too. nextLevelName keeps
  // its default, which is the case under test.
  logo->addComponent<ScreenFader>()->showLogoDelay = 1.f;
  world.endBuild();
  frames(90);
  EXPECT_EQ(image->color.a, 0.f);
  EXPECT_EQ(world.scenes().loadCount(), 0);
}

TEST_F(Flow, LoadSceneFromAFrozenGameRunsTimeAgainAndLoadsAfterTwoPointOneSeconds) {
  auto* utils = make<Utils>();
  world.setTimeScale(0.f);
  utils->LoadScene("menu");
  // Checked before any step: the call itself must set time running, as the wait that follows is
  // expected to end.
  EXPECT_EQ(world.time().timeScale, 1.f);
  auto took = secondsUntilScene("menu", 5.0);
  ASSERT_TRUE(took);
  EXPECT_NEAR(*took, 2.1, 2 * kFrame);
}

TEST_F(Flow, LoadSceneOfAnUnknownNameLeavesTheFrozenGameAsItWasWithOneLogLine) {
  auto* utils = make<Utils>();
  world.setTimeScale(0.f);
  utils->LoadScene("menuu");
  // 200 frames are about 3.3 s, longer than the 2.1 s a good load takes, so a load that was merely
  // delayed would show up in the count.
  frames(200);
  EXPECT_EQ(world.time().timeScale, 0.f);
  EXPECT_EQ(world.scenes().loadCount(), 0);
  EXPECT_EQ(log.lines().size(), 1u);
  // The second pair of quotes is empty because no scene has been loaded yet in this world.
  EXPECT_TRUE(log.contains("Scene \"menuu\" not found, staying in \"\""));
  // NaN compares false with every number, so a plain range check can let it through. The scale
  // must keep its old value of 0.
  utils->TimeScale(std::numeric_limits<float>::quiet_NaN());
  EXPECT_EQ(world.time().timeScale, 0.f);
}

TEST_F(Flow, PreviewLoadsTheStoredLevelAndStoresTheNextChoice) {
  // An empty `stored` means the key is absent before the run, and an empty `storedAfter` that it
  // must still be absent after it. In the other rows the value left is the loaded index held to at
  // most levels - 2 and at least 0: level 3 of 4 leaves 2, level 1 of 2 leaves 0.
  struct Case {
    int levels;
    std::optional<int> stored;
    std::string loads;
    std::optional<int> storedAfter;
  } const cases[] = {
      {4, std::nullopt, "hunt", std::nullopt},
      {4, 1, "level1", 1},
      {4, 3, "level3", 2},
      // Outside the list, or a list too short for the clamp: level 0, and an index that exists.
      {4, 7, "hunt", 0},
      {4, -2, "hunt", 0},
      {1, std::nullopt, "hunt", 0},
      {2, 1, "level1", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.levels << " levels, stored " << c.stored.value_or(-99));
    // A world of its own for each row, so that a level stored by one row is not read by the next.
    World w;
    for (const char* name : {"hunt", "level1", "level2", "level3"}) w.scenes().add(name, [](World&) {});
    Settings& store = storedSettings(w);
    if (c.stored) store.setInt(keys::playerLevel, *c.stored);
    w.beginBuild();
    auto* preview = w.createObject("Preview")->addComponent<PreviewSceneController>();
    const std::vector<std::string> all{"hunt", "level1", "level2", "level3"};
    // Takes the first c.levels names, so an index in the table always stands for the same scene
    // however short the list is.
    preview->levels.assign(all.begin(), all.begin() + c.levels);
    w.endBuild();
    // 299 frames are 4.983 s, just short of the delay; the three steps after the check bring it to
    // 5.033 s.
    for (int i = 0; i < 299; ++i) w.step(kFrame);
    EXPECT_EQ(w.scenes().loadCount(), 0) << "nothing before 5 s";
    for (int i = 0; i < 3; ++i) w.step(kFrame);
    EXPECT_EQ(w.scenes().current(), c.loads);
    // The fallback of -99 is in no row's expectation, so a key that was lost fails the comparison
    // instead of passing as 0.
    if (c.storedAfter)
      EXPECT_EQ(store.getInt(keys::playerLevel, -99), *c.storedAfter);
    else
      EXPECT_FALSE(store.hasKey(keys::playerLevel));
  }
}

TEST_F(Flow, WaitAdsHoldsTheLevelUntilReleased) {
  for (int release : {0, 1}) {
    SCOPED_TRACE(release ? "WaitAds(delay)" : "WaitAds(false)");
    World w;
    w.scenes().add("hunt", [](World&) {});
    w.beginBuild();
    auto* preview = w.createObject("Preview")->addComponent<PreviewSceneController>();
    preview->levels = {"hunt"};
    w.endBuild();
    // The hold begins 1 s into the preview and is kept for 10 s more, so the preview's own 5 s run
    // out while it is held.
    for (int i = 0; i < 60; ++i) w.step(kFrame);
    // Sent by name, as another component on the object would do it, so this also covers the
    // registration of the message with its bool argument.
    w.sendMessage(preview->gameObject(), "WaitAds", true);
    for (int i = 0; i < 600; ++i) w.step(kFrame);
    EXPECT_EQ(w.scenes().loadCount(), 0);
    if (release) {
      // The release is itself delayed by 1 s: after 55 frames, 0.917 s, the level must still be
      // held, and after 63, 1.05 s, it must be loaded.
      w.sendMessage(preview->gameObject(), "WaitAdsFor", 1.f);
      for (int i = 0; i < 55; ++i) w.step(kFrame);
      EXPECT_EQ(w.scenes().loadCount(), 0);
      for (int i = 0; i < 8; ++i) w.step(kFrame);
    } else {
      // One step is enough here, since the preview's delay passed long ago and the hold was all
      // that kept the level back.
      preview->WaitAds(false);
      w.step(kFrame);
    }
    EXPECT_EQ(w.scenes().current(), "hunt");
  }
}

TEST_F(Flow, AdsCountdownIsFiveSecondsFirstWithShowImmediateThenItsPeriod) {
  auto* ads = make<AdsPeriodically>("Ads", [](AdsPeriodically& a) {
    a.showImmediate = true;
    a.timeToShowAds = 60.f;
  });
  std::vector<double> moments;
  // The hook takes the place of the local advert and notes the time instead. It refers to locals
  // of this test, so the world must not be stepped once the body has ended.
  ads->showAdvert = [&] { moments.push_back(world.time().time); };
  const double start = world.time().time;
  while (world.time().time - start < 100.0) frames(1);
  // The moments fall at about 5 s and 65 s; the next would come at 125 s, outside the 100 s
  // watched.
  ASSERT_EQ(moments.size(), 2u);
  EXPECT_NEAR(moments[0] - start, 5.0, 2 * kFrame);
  EXPECT_NEAR(moments[1] - moments[0], 60.0, 2 * kFrame);
  EXPECT_EQ(ads->advertMoments(), 2);
}

// Without a hook the countdown shows the world's local advert, unless the provider has
// none or one is still on screen; the countdown keeps its period either way.
TEST_F(Flow, AdsCountdownShowsTheLocalAdvertWhenOneIsReady) {
  // The countdown ends at 10 s and 20 s in each row. An advert of 3 s is over by 13 s, so both are
  // shown; one of 15 s runs to 25 s, so the moment at 20 s finds it still playing and shows
  // nothing.
  struct Case {
    const char* name;
    bool available;
    double length;  // seconds of each advert
    int shown;      // in 25 s with a period of 10
  } cases[] = {
      {"shown after each period", true, 3.0, 2},
      {"nothing shown when the provider has none", false, 3.0, 0},
      {"none over one still showing", true, 15.0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    World w;
    RewardedAds& ads = w.service<Services>().ads();
    ads.setAvailable(c.available);
    ads.setLength(c.length);
    w.beginBuild();
    auto* slot = w.createObject("Ads")->addComponent<AdsPeriodically>();
    slot->timeToShowAds = 10.f;
    w.endBuild();
    double firstShownAt = -1.0;
    const double start = w.time().time;
    while (w.time().time - start < 25.0) {
      w.step(kFrame);
      // Keeps the first sighting alone; the negative start value doubles as "not shown" for the
      // checks below.
      if (firstShownAt < 0.0 && ads.playing()) firstShownAt = w.time().time - start;
    }
    // advertMoments counts the ends of the countdown, advertsShown the adverts that really
    // started, so the first is 2 in each row while the second varies.
    EXPECT_EQ(slot->advertMoments(), 2);
    EXPECT_EQ(slot->advertsShown(), c.shown);
    if (c.shown > 0) {
      EXPECT_NEAR(firstShownAt, 10.0, 2 * kFrame);
      EXPECT_EQ(ads.placement(), "menu periodic");
    } else {
      EXPECT_LT(firstShownAt, 0.0);
      EXPECT_TRUE(ads.history().empty()) << "an unavailable provider is not even asked";
    }
  }
}

// An advert still playing when the preview starts holds its load; when it ends, the
// preview's own 5 s still count from its start, or the level loads at once if they are over.
TEST_F(Flow, PreviewHoldsItsLoadWhileAnAdvertPlays) {
  struct Case {
    const char* name;
    double advert;   // seconds left on the advert at the preview's start; 0: none
    double closeAt;  // the viewer closes it then; negative: never
    double loadsAt;
  } cases[] = {
      {"no advert", 0.0, -1.0, 5.0},
      {"a short advert keeps the preview's delay", 2.0, -1.0, 5.0},
      {"a long advert holds the load to its end", 8.0, -1.0, 8.0},
      {"closed after the delay: loads at once", 10.0, 6.0, 6.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    World w;
    w.scenes().add("hunt", [](World&) {});
    RewardedAds& ads = w.service<Services>().ads();
    // The advert is started before the preview is built, so it is already playing when the
    // preview's components begin.
    if (c.advert > 0.0) {
      ads.setLength(c.advert);
      ASSERT_TRUE(ads.show("menu periodic", [](AdOutcome) {}));
    }
    w.beginBuild();
    GameObject* host = w.createObject("Preview");
    auto* preview = host->addComponent<PreviewSceneController>();
    preview->levels = {"hunt"};
    auto* slot = host->addComponent<AdsRunAtStart>();
    w.endBuild();
    const double start = w.time().unscaledTime;
    bool held = false;
    std::optional<double> loadedAt;
    while (!loadedAt && w.time().unscaledTime - start < 12.0) {
      // The close comes from outside the components, between two steps, as a viewer's click would.
      // The test for playing keeps it from being repeated on later frames.
      if (c.closeAt >= 0.0 && w.time().unscaledTime - start >= c.closeAt && ads.playing()) ads.close();
      w.step(kFrame);
      // The slot belongs to the preview scene, so it is read only while "hunt" is not yet current.
      if (w.scenes().current() == "hunt")
        loadedAt = w.time().unscaledTime - start;
      else
        held = held || slot->holding();
    }
    ASSERT_TRUE(loadedAt.has_value());
    // The load is due at the later of 5 s and the end of the advert: 2 s gives 5, 8 s gives 8, and
    // a 10 s advert closed at 6 s gives 6.
    EXPECT_NEAR(*loadedAt, c.loadsAt, 3 * kFrame);
    EXPECT_EQ(held, c.advert > 0.0);
  }
}

TEST_F(Flow, DebugComponentLogsTheDigestOfTenThousand) {
  make<test>();
  frames(1);
  // Compared with what Md5Sum returns here, so the test ties the log line to that function and
  // does not check the digest itself.
  EXPECT_TRUE(log.contains(Utilities::Md5Sum("10000")));
}

// The menu: a controller, a loading label, two buttons and an exit panel.
class Menu : public Flow {
 protected:
  // Builds the whole menu in one go, with the label and the exit panel hidden beforehand, then
  // steps one frame so that the tests start from a running menu.
  void SetUp() override {
    world.beginBuild();
    label = world.createObject("Loading");
    label->setActive(false);
    panel = world.createObject("ExitPanel");
    panel->setActive(false);
    for (const char* name : {"Start", "Garage"}) {
      GameObject* b = world.createObject(name);
      b->addComponent<Image>();
      b->addComponent<Button>();
      buttons.push_back(b);
    }
    menu = world.createObject("Menu")->addComponent<MainMenuController>();
    menu->playLevelName = "hunt";
    // Not among the scenes Flow registers, so the garage button leads to a missing scene until a
    // test supplies one.
    menu->garageLevelName = "garage";
    menu->loadingLbl = label;
    menu->exitPanel = panel;
    world.endBuild();
    frames(1);
  }
  GameObject* label = nullptr;
  GameObject* panel = nullptr;
  std::vector<GameObject*> buttons;
  MainMenuController* menu = nullptr;
  // A reference to the service's own list, so it shows links opened after the call as well.
  const std::vector<std::string>& opened() { return world.service<Services>().urls().opened(); }
};

TEST_F(Menu, StartShowsTheLabelHidesEveryButtonAndLoadsInTheBackground) {
  menu->OnStartBtn();
  // No step has run yet: the label and the buttons must change within the click itself.
  EXPECT_TRUE(label->activeSelf());
  for (GameObject* b : buttons) EXPECT_FALSE(b->activeSelf());
  // The load takes two frames to show: after the first the old scene, here the empty name, is
  // still current, and after the second it is "hunt".
  frames(1);
  EXPECT_EQ(world.scenes().current(), "") << "the menu stays on screen while the scene loads";
  frames(1);
  EXPECT_EQ(world.scenes().current(), "hunt");
}

TEST_F(Menu, AGarageThatIsNotThereLeavesTheMenuWorkingWithOneLogLine) {
  // Drops whatever the set-up logged, so that the count of one below belongs to the garage button
  // alone.
  log.clear();
  menu->OnGarageBtn();
  frames(3);
  EXPECT_FALSE(label->activeSelf());
  for (GameObject* b : buttons) EXPECT_TRUE(b->activeSelf());
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(log.lines()[0].text, "Scene \"garage\" not found, staying in \"\"");
  // A scene that is there but fails to build gives the menu back a frame later.
  world.scenes().setLoader([](const std::string& name, std::string& error) -> std::shared_ptr<const SceneSource> {
    // A scene that is found but cannot be built. The comma expression stores the message in `e`
    // and then returns false.
    struct Broken final : SceneSource {
      bool build(World&, std::string& e) const override { return e = "broken", false; }
    };
    // Any other name is refused with an error, yet "hunt" still loads at the end of the test
    // because Flow added it to the world directly.
    if (name == "garage") return std::make_shared<Broken>();
    error = "no scene named \"" + name + "\"";
    return nullptr;
  });
  menu->OnGarageBtn();
  // The name was found, so the menu has already switched to its loading state; the failure comes
  // later, when the scene is built, and the menu then has to undo that.
  EXPECT_TRUE(label->activeSelf());
  frames(3);
  EXPECT_FALSE(label->activeSelf());
  for (GameObject* b : buttons) EXPECT_TRUE(b->activeSelf());
  menu->OnStartBtn();
  frames(2);
  EXPECT_EQ(world.scenes().current(), "hunt");
}

TEST_F(Menu, ExitConfirmQuitsAtOnceWithoutTheGamesServiceObject) {
  menu->OnExitBtn();
  EXPECT_TRUE(panel->activeSelf());
  EXPECT_FALSE(world.quitRequested());
  // A precondition: with the service object absent, the quit below has to come from the menu's own
  // handler. The instance is reached statically, so one left over from elsewhere would stop the
  // test here.
  ASSERT_EQ(Social2::Instance(), nullptr);
  menu->OnBtnExitOk();
  EXPECT_TRUE(world.quitRequested());
}

TEST_F(Menu, LinksOpenTheComposedAddressesAndUndefinedOnesOnlyLog) {
  menu->bundleIdentifier = "";
  menu->socialGroupLink = "";
  menu->socialGroupLink2 = "";
  menu->game1Link = "";
  menu->game2Link = "";
  log.clear();
  // Calls the handlers through member pointers in a fixed order, and the log is compared as a
  // whole list, so order, wording and count all matter.
  for (auto op : {&MainMenuController::OnBtnRate, &MainMenuController::OnBtnJoin, &MainMenuController::OnBtnJoin2,
                  &MainMenuController::OnBtnGame1, &MainMenuController::OnBtnGame2})
    (menu->*op)();
  EXPECT_EQ(log.texts(), (std::vector<std::string>{"Google Play Game Link not defined", "Social Group Link not defined",
                                                   "Social Group Link 2 not defined", "Game 1 Link not defined",
                                                   "Game 2 Link not defined"}));
  EXPECT_TRUE(opened().empty());

  // The identifier carries characters that have a meaning in an address. They must arrive as data:
  // & becomes %26, = becomes %3D, the space %20 and # %23, so no second parameter and no fragment
  // appears.
  menu->bundleIdentifier = "org.savanna.hunt&x=1 #2";
  menu->socialGroupLink = "https://groups.example.org/savanna";
  menu->socialGroupLink2 = "file:///etc/passwd";
  menu->game1Link = "javascript:alert(1)";
  menu->game2Link = "http://games.example.org/two";
  log.clear();
  for (auto op : {&MainMenuController::OnBtnRate, &MainMenuController::OnBtnJoin, &MainMenuController::OnBtnJoin2,
                  &MainMenuController::OnBtnGame1, &MainMenuController::OnBtnGame2})
    (menu->*op)();
  // Five handlers ran but three links opened, in the order of the calls; the file: and javascript:
  // addresses are refused and leave one log line each.
  EXPECT_EQ(opened(),
            (std::vector<std::string>{storeOrigin() + "/store/apps/details?id=org.savanna.hunt%26x%3D1%20%232",
                                      "https://groups.example.org/savanna", "http://games.example.org/two"}));
  EXPECT_EQ(log.count("Link refused (not http or https): file:///etc/passwd"), 1u);
  EXPECT_EQ(log.count("Link refused (not http or https): javascript:alert(1)"), 1u);
}

TEST(StoreLinks, TheStoreOriginAndIdentifierAreTheBuildsSettings) {
  EXPECT_EQ(storeOrigin(), std::string(buildLinks::storeOrigin));
  // A controller made outside any world, to read the field's default before a scene could change
  // it.
  EXPECT_EQ(MainMenuController().bundleIdentifier, std::string(buildLinks::bundleIdentifier));
  // Letters, digits and - _ . ~ pass unchanged; everything else is escaped byte by byte, so the
  // two UTF-8 bytes of é give %C3%A9.
  EXPECT_EQ(escapeQueryValue("a-Z_0.9~ /?&=%\xc3\xa9"), "a-Z_0.9~%20%2F%3F%26%3D%25%C3%A9");
}

TEST_F(Flow, LevelChoiceStoresTheChosenLevelForThePreview) {
  world.beginBuild();
  GameObject* o = world.createObject("Choice");
  Text* label = o->addComponent<Text>();
  auto* choice = o->addComponent<LevelChoice>();
  choice->titles = {"Hunt", "Checkpoints", "Race"};
  choice->label = label;
  world.endBuild();
  // 9 lies outside the three titles, so the label must fall back to the first one.
  storedSettings(world).setInt(keys::playerLevel, 9);
  frames(1);
  EXPECT_EQ(label->text, "Hunt");
  // Going back from the first level wraps to the last, index 2. The two steps forward below then
  // go from 2 to 0 to 1.
  choice->OnBtnPreviousLevel();
  EXPECT_EQ(label->text, "Race");
  EXPECT_EQ(storedSettings(world).getInt(keys::playerLevel), 2);
  choice->OnBtnNextLevel();
  choice->OnBtnNextLevel();
  EXPECT_EQ(storedSettings(world).getInt(keys::playerLevel), 1);
  // 3 is one past the last index and must be ignored, which leaves the choice at 1.
  choice->ChooseLevel(3);
  EXPECT_EQ(choice->current, 1);
}

// The options: kept in memory unless a file is named; a file round-trips, clamped.
TEST(PlayerOptionsFile, ChangesAreWrittenAtOnceAndReadBackClamped) {
  // The process id keeps test runs that go on at the same time out of each other's files.
  const auto dir = std::filesystem::temp_directory_path() / ("savanna-options-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  const auto file = dir / "savanna" / "options.json";
  {
    World w;
    auto& o = w.service<PlayerOptions>();
    o.setMusicVolume(0.4f);
    EXPECT_TRUE(o.file().empty());
    EXPECT_FALSE(std::filesystem::exists(dir)) << "no file unless one is named";
    // Naming a file replaces the values in memory, so the 0.4 set above is gone, although the file
    // does not exist yet.
    o.useFile(file);
    EXPECT_EQ(o.values(), OptionValues{}) << "a missing file gives the defaults";
    // The parent folders do not exist at this point, so the first change also has to create them.
    // No save call follows: each setter writes by itself.
    o.setMusicVolume(0.3f);
    o.setMouseSensitivity(99.f);
    o.setWindowSize(1600, 900);
    o.setInvertLook(true);
  }
  {
    // A second world stands for the next start of the game; the file is all that links it to the
    // first.
    World w;
    auto& o = w.service<PlayerOptions>();
    o.useFile(file);
    EXPECT_FLOAT_EQ(o.values().musicVolume, 0.3f);
    // 99 was asked for and the maximum comes back.
    EXPECT_EQ(o.values().mouseSensitivity, PlayerOptions::kMaxSensitivity);
    EXPECT_EQ(o.values().windowWidth, 1600);
    EXPECT_TRUE(o.values().invertLook);
  }
  {
    // The stream is a temporary, closed at the end of this statement, so the text is complete on
    // disk before it is read below.
    std::ofstream(file)
        << R"({"musicVolume": -3, "effectsVolume": "loud", "windowWidth": 99999999999999, "fullscreen": true})";
    OptionValues v;
    std::string error;
    std::ifstream in(file);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    // Bad values do not make the parse fail; each is settled alone. -3 is raised to 0, the text
    // "loud" leaves the default of 1, and a width too large for a 32-bit int ends at the maximum.
    ASSERT_TRUE(PlayerOptions::fromJson(text, v, error));
    EXPECT_EQ(v.musicVolume, 0.f);
    EXPECT_EQ(v.effectsVolume, 1.f);
    EXPECT_EQ(v.windowWidth, PlayerOptions::kMaxWindow);
    EXPECT_TRUE(v.fullscreen);
    // Text that is not JSON at all is a different case: all the options go back to their defaults,
    // with one log line.
    std::ofstream(file) << "{ not json";
    LogCapture log;
    World w;
    w.service<PlayerOptions>().useFile(file);
    EXPECT_EQ(w.service<PlayerOptions>().values(), OptionValues{});
    EXPECT_EQ(log.lines().size(), 1u);
  }
  std::filesystem::remove_all(dir);
}

// Remapped keys: kept as binding texts, in the action table as soon as they are read (the
// next start) or changed, and gone from both at a reset.
TEST(PlayerOptionsFile, RemappedKeysRoundTripIntoTheActionTableAndResetToTheDefaults) {
  const auto dir = std::filesystem::temp_directory_path() / ("savanna-keys-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  const auto file = dir / "options.json";
  const std::vector<Binding> jump{Binding::ofKey(Key::J), Binding::ofKey(Key::Mouse1)};
  // Returns a copy, so the result stays valid when the table changes. The index from find is used
  // unchecked, so the name must be a known action.
  auto bindingsOf = [](World& w, std::string_view name) {
    const InputActions& t = w.service<Input>().actions();
    return t.list()[static_cast<std::size_t>(t.find(name))].bindings;
  };
  {
    World w;
    w.service<PlayerOptions>().useFile(file);
    w.service<PlayerOptions>().setBindings("Jump", jump);
    EXPECT_EQ(bindingsOf(w, "Jump"), jump) << "at once";
  }
  {
    std::ifstream in(file);
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    // Looks at the raw text, because a round trip alone would also pass if keys were stored as
    // numbers, which would tie the file to the order of the enum.
    EXPECT_NE(text.find(R"("Jump": [)"), std::string::npos) << text;
    EXPECT_NE(text.find(R"("Mouse1")"), std::string::npos) << text;
  }
  {
    World w;  // the options read before anything asked for the input
    w.service<PlayerOptions>().useFile(file);
    EXPECT_EQ(bindingsOf(w, "Jump"), jump) << "at start";
    EXPECT_EQ(bindingsOf(w, "HandBrake").front(), Binding::ofKey(Key::Space)) << "other actions keep theirs";
    // The reset has to reach the file as well as the table: the world in the next block reads the
    // same file and must find no bindings in it.
    w.service<PlayerOptions>().resetBindings();
    EXPECT_EQ(bindingsOf(w, "Jump"), (std::vector<Binding>{Binding::ofKey(Key::Space), Binding::ofKey(Key::PadA)}));
  }
  {
    World w;
    w.service<PlayerOptions>().useFile(file);
    EXPECT_TRUE(w.service<PlayerOptions>().values().keyBindings.empty());
    EXPECT_EQ(bindingsOf(w, "Jump").front(), Binding::ofKey(Key::Space));
  }
  std::filesystem::remove_all(dir);
}

// Stored texts that are not bindings leave that action at its defaults, with a line each;
// the good ones and the other options still apply.
TEST(PlayerOptionsFile, BadStoredKeyTextsKeepTheDefaultsWithALogLine) {
  OptionValues v;
  std::string error;
  LogCapture log;
  // One unknown key spoils the whole list for "Jump", a bare text or a number is no list of key
  // names, and an empty list is valid. That leaves "Pause" and "Horn" as the two entries kept.
  ASSERT_TRUE(PlayerOptions::fromJson(
      R"({"musicVolume": 0.5, "keyBindings": {"Jump": ["Space", "NoSuchKey"], "Pause": ["P"], "Fire": "Mouse0",
          "Zoom": [3], "Horn": []}})",
      v, error));
  EXPECT_FLOAT_EQ(v.musicVolume, 0.5f);
  EXPECT_EQ(v.keyBindings.size(), 2u);
  EXPECT_EQ(v.keyBindings.at("Pause"), std::vector<Binding>{Binding::ofKey(Key::P)});
  // Asserted first because at() throws when the key is missing.
  ASSERT_TRUE(v.keyBindings.count("Horn"));
  EXPECT_TRUE(v.keyBindings.at("Horn").empty()) << "an action the player unbound stays unbound";
  // The lines come in the order of the names, Fire, Jump, Zoom, and not in the order of the text,
  // where Jump stands first.
  EXPECT_EQ(log.texts(),
            (std::vector<std::string>{
                R"(the stored keys of "Fire" are not bindings ("Mouse0"); its defaults are used)",
                R"(the stored keys of "Jump" are not bindings (["Space","NoSuchKey"]); its defaults are used)",
                R"(the stored keys of "Zoom" are not bindings ([3]); its defaults are used)"}));
}

TEST_F(Flow, OptionsPanelRemapsThePickedKeyEscapeCancelsAndResetRestores) {
  world.beginBuild();
  GameObject* panelObject = world.createObject("Options");
  GameObject* panel = world.createObject("Panel", &panelObject->transform());
  Text* keyText = panel->addComponent<Text>();
  // The component sits on the parent and the panel is a child, so hiding the panel does not switch
  // off the component that has to show it again.
  auto* options = panelObject->addComponent<OptionsPanel>();
  options->panel = panel;
  options->keyText = keyText;
  world.endBuild();
  Input& input = world.service<Input>();
  // Press and release both arrive before the one step, so the checks for getButtonDown after a tap
  // look at the very frame that saw the key.
  auto tap = [&](Key k) {
    input.keyEvent(k, true);
    input.keyEvent(k, false);
    frames(1);
  };
  options->OnBtnOptions();
  EXPECT_EQ(keyText->text, "Shoot: Mouse0");
  // SelectKey moves relative to the current entry. From the last one, the first of the nine steps
  // below wraps to "Shoot" and the other eight reach "Jump".
  options->SelectKey(-1.f);  // round to the last
  EXPECT_EQ(keyText->text, "Cancel: Escape");
  options->SelectKey(9.f);  // Fire, Zoom, Keep breath x2, Switch guns x2, Bullet action x2, Jump
  ASSERT_EQ(keyText->text, "Jump: Space");

  options->OnBtnChangeKey();
  EXPECT_EQ(keyText->text, "Jump: press a key (Esc cancels)");
  tap(Key::Escape);
  EXPECT_EQ(keyText->text, "Jump: Space");
  EXPECT_FALSE(input.getButtonDown("Pause")) << "the cancelling Escape pauses nothing";
  EXPECT_TRUE(world.service<PlayerOptions>().values().keyBindings.empty());

  options->OnBtnChangeKey();
  tap(Key::J);
  EXPECT_EQ(keyText->text, "Jump: J");
  EXPECT_FALSE(input.getButtonDown("Jump")) << "the key that was picked does not also jump";
  // Only the keyboard binding is replaced; the pad button stays beside the new key.
  EXPECT_EQ(world.service<PlayerOptions>().values().keyBindings.at("Jump"),
            (std::vector<Binding>{Binding::ofKey(Key::J), Binding::ofKey(Key::PadA)}));
  // The same key again, now with no capture waiting, so it acts as an ordinary jump.
  tap(Key::J);
  EXPECT_TRUE(input.getButtonDown("Jump"));
  tap(Key::Space);
  EXPECT_FALSE(input.getButtonDown("Jump"));
  EXPECT_TRUE(input.getButtonDown("HandBrake")) << "only Jump moved off Space";

  // Closing the panel while it waits stops the wait: the next key is a key again.
  options->OnBtnChangeKey();
  options->OnBtnOptionsClose();
  EXPECT_FALSE(input.capturing());
  tap(Key::J);
  EXPECT_TRUE(input.getButtonDown("Jump"));

  // Nor does a panel that goes away while it waits (its scene unloading).
  options->OnBtnOptions();
  options->OnBtnChangeKey();
  // Switches off the object that holds the component, not just the panel, which is a different way
  // out than the close button above.
  panelObject->setActive(false);
  EXPECT_FALSE(input.capturing());
  panelObject->setActive(true);

  // The panel is opened afresh, and the selection is still on "Jump", as the text after the reset
  // shows.
  options->OnBtnOptions();
  options->OnBtnResetKeys();
  EXPECT_EQ(keyText->text, "Jump: Space");
  EXPECT_TRUE(world.service<PlayerOptions>().values().keyBindings.empty());
  tap(Key::Space);
  EXPECT_TRUE(input.getButtonDown("Jump"));
}

TEST_F(Flow, OptionsPanelChangesTakeEffectInTheMixAtOnce) {
  world.beginBuild();
  GameObject* music = world.createObject("Music");
  auto* musicSource = music->addComponent<AudioSource>();
  // This flag decides which of the two volumes applies to the source; the shot leaves it unset and
  // follows the effects volume.
  musicSource->music = true;
  GameObject* shot = world.createObject("Shot");
  auto* shotSource = shot->addComponent<AudioSource>();
  for (AudioSource* s : {musicSource, shotSource})
    s->clip = std::make_shared<AudioClip>("tone", 48000, 1, std::vector<float>(48000, 0.1f));
  GameObject* panelObject = world.createObject("Options");
  GameObject* panel = world.createObject("Panel", &panelObject->transform());
  // Starts hidden, so the check after OnBtnOptions proves that the button shows it.
  panel->setActive(false);
  Text* musicText = panel->addComponent<Text>();
  auto* options = panelObject->addComponent<OptionsPanel>();
  options->panel = panel;
  options->musicText = musicText;
  world.endBuild();
  for (AudioSource* s : {musicSource, shotSource}) s->play();
  options->OnBtnOptions();
  EXPECT_TRUE(panel->activeSelf());
  // Three steps of -0.1 from full volume give 0.7 with rounding error, hence the float comparison
  // further down.
  for (int i = 0; i < 3; ++i) options->ChangeMusicVolume(-0.1f);
  options->ChangeEffectsVolume(-0.5f);
  EXPECT_EQ(musicText->text, "Music 70%");
  // The mix is read after one frame. The clips last one second, 48000 samples at 48000 a second,
  // so both sources are still playing.
  frames(1);
  std::vector<AudioVoice> voices;
  world.service<Audio>().voices(voices);
  ASSERT_EQ(voices.size(), 2u);
  // Voices are matched by the id of their source, so the order in which the mix lists them does
  // not matter.
  for (const AudioVoice& v : voices) EXPECT_FLOAT_EQ(v.volume, v.source == musicSource->objectId() ? 0.7f : 0.5f);
  options->OnBtnOptionsClose();
  EXPECT_FALSE(panel->activeSelf());
}

}  // namespace
}  // namespace sv::game
