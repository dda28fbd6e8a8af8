// The shipped scene flow run headless with its scripts, as `savanna sim` runs them: the
// whole way round from the splash to the exit confirmation, and the menu's link buttons.
#include <gtest/gtest.h>

#include <sstream>

#include "game/economy/SettingKeys.hpp"
#include "game/menus/AdsPeriodically.hpp"
#include "game/menus/BuildLinks.hpp"
#include "game/menus/MainMenuController.hpp"
#include "game/menus/StoreLinks.hpp"
#include "platform/audio/Audio.hpp"
#include "platform/backend/headless/ScriptRunner.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/World.hpp"
#include "platform/input/Input.hpp"
#include "platform/physics/CharacterJoint.hpp"
#include "platform/scene/SceneFiles.hpp"
#include "platform/services/PlayerOptions.hpp"
#include "platform/services/Services.hpp"
#include "platform/storage/StoredSettings.hpp"
#include "platform/ui/Text.hpp"

namespace sv::game {
namespace {

struct MenuRun {
  World world;
  std::ostringstream out;
  LogCapture log;
  int failures = 0;
};

void runScript(MenuRun& run, const std::string& scene, const std::string& script) {
  run.world.random().setSeed(7);
  auto& files = run.world.service<SceneFiles>();
  std::string error;
  auto parsed = Script::load((files.contentDir() / "scripts" / script).string(), error);
  ASSERT_TRUE(parsed) << error;
  ScriptRunner runner(run.world, run.out);
  runner.setScript(std::move(*parsed));
  run.world.scenes().load(scene);
  run.failures = runner.run({});
}

TEST(MenuScripts, FromTheSplashThroughAHuntTheGarageAndADrivingLevelToTheExitConfirmation) {
  MenuRun run;
  runScript(run, "splash", "menu-flow.sim");
  EXPECT_EQ(run.failures, 0) << run.out.str();
  EXPECT_TRUE(run.world.quitRequested()) << "the exit confirmation quits";
  EXPECT_EQ(run.world.scenes().current(), "menu");
  // splash, menu, preview, hunt, hunt again, menu, garage, menu, preview, the course, menu
  EXPECT_EQ(run.world.scenes().loadCount(), 11);
  const std::string log = run.out.str();
  std::size_t at = 0;
  for (const char* scene :
       {"splash", "menu", "preview", "hunt", "hunt", "menu", "garage", "menu", "preview", "drive-course", "menu"}) {
    at = log.find("scene \"" + std::string(scene) + "\" loaded", at);
    ASSERT_NE(at, std::string::npos) << scene << " in\n" << log;
    ++at;
  }
  // The splash recorded this build.
  EXPECT_EQ(storedSettings(run.world).getInt(keys::versionCode, -1), 1);
  // The level chosen in the menu is the one the preview loaded, and stays chosen.
  EXPECT_EQ(storedSettings(run.world).getInt(keys::playerLevel, -1), 1);
  // The music volume is kept and in the mix.
  EXPECT_FLOAT_EQ(run.world.service<PlayerOptions>().values().musicVolume, 0.7f);
  EXPECT_FLOAT_EQ(run.world.service<Audio>().musicVolume(), 0.7f);
  EXPECT_TRUE(run.world.service<PlayerOptions>().file().empty()) << "a headless run writes no options file";
  EXPECT_TRUE(run.world.service<Services>().ads().history().empty()) << "no advert in a short stay in the menu";
}

// The shipped menu shows the local advert after its period, drawn by its overlay; starting
// during it, the preview draws it too and holds the level until it ends.
TEST(MenuScripts, TheMenusAdvertShowsAfterItsPeriodAndHoldsThePreviewUntilItEnds) {
  MenuRun run;
  constexpr double frame = 1.0 / 60.0;
  World& w = run.world;
  RewardedAds& ads = w.service<Services>().ads();
  ads.setLength(9.0);
  w.service<SceneFiles>();  // the shipped scenes, by name
  w.scenes().load("menu");
  w.step(frame);
  GameObject* menu = w.find("Menu");
  ASSERT_NE(menu, nullptr);
  auto* slot = menu->getComponent<AdsPeriodically>();
  ASSERT_NE(slot, nullptr);
  EXPECT_EQ(slot->timeToShowAds, 180.f);
  const double start = w.time().unscaledTime;
  while (!ads.playing() && w.time().unscaledTime - start < 181.0) w.step(frame);
  ASSERT_TRUE(ads.playing());
  EXPECT_NEAR(w.time().unscaledTime - start, 180.0, 2 * frame);
  w.step(frame);
  GameObject* panel = w.find("AdvertOverlay/Advert");
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(panel->activeInHierarchy());
  EXPECT_EQ(w.find("AdvertOverlay/Advert/Countdown")->getComponent<Text>()->text, "Back in 9");
  // The back key does not reach the exit button under the advert.
  Input& input = w.service<Input>();
  input.keyEvent(Key::Escape, true);
  w.step(frame);
  input.keyEvent(Key::Escape, false);
  w.step(frame);
  GameObject* exitPanel = menu->getComponent<MainMenuController>()->exitPanel.get();
  ASSERT_NE(exitPanel, nullptr);
  EXPECT_FALSE(exitPanel->activeSelf());

  const double shownAt = w.time().unscaledTime;
  menu->getComponent<MainMenuController>()->OnStartBtn();
  while (w.scenes().current() != "preview" && w.time().unscaledTime - shownAt < 2.0) w.step(frame);
  ASSERT_EQ(w.scenes().current(), "preview");
  w.step(frame);
  panel = w.find("AdvertOverlay/Advert");
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(panel->activeInHierarchy()) << "the preview draws the advert the menu started";
  const double previewAt = w.time().unscaledTime;
  while (w.scenes().current() == "preview" && w.time().unscaledTime - previewAt < 12.0) w.step(frame);
  EXPECT_EQ(w.scenes().current(), "hunt");
  EXPECT_NEAR(w.time().unscaledTime - shownAt, 9.0, 3 * frame) << "loaded when the advert ended, not after 5 s";
  EXPECT_EQ(ads.history(), std::vector<AdOutcome>{AdOutcome::Rewarded});
}

TEST(MenuScripts, LinkButtonsOpenExactlyTheComposedAddresses) {
  MenuRun run;
  runScript(run, "menu", "menu-links.sim");
  EXPECT_EQ(run.failures, 0) << run.out.str();
  const std::string details = storeOrigin() + "/store/apps/details?id=";
  EXPECT_EQ(run.world.service<Services>().urls().opened(),
            (std::vector<std::string>{
                details + escapeQueryValue(buildLinks::bundleIdentifier),
                "https://groups.example.org/savanna?from=menu", details + "savanna%20hunt%26ref%3Dx%23top",
                storeOrigin() + "/store/apps/developer?id=" + escapeQueryValue(buildLinks::developerName)}));
  EXPECT_EQ(run.log.count("Social Group Link not defined"), 1u);
  EXPECT_EQ(run.log.count("Social Group Link 2 not defined"), 1u);
  EXPECT_EQ(run.log.count("Link refused (not http or https): file:///etc/passwd"), 1u);
  EXPECT_EQ(run.log.count("Google Play Game Link not defined"), 1u);
}

TEST(MenuScripts, ThePracticeRangeHasATargetThatFallsAndADummyThatDiesAsARagdoll) {
  MenuRun run;
  runScript(run, "hunt", "practice.sim");
  EXPECT_EQ(run.failures, 0) << run.out.str();
  EXPECT_EQ(run.world.find("PracticeRange/Dummy"), nullptr);
  GameObject* body = run.world.find("DummyRagdoll");
  ASSERT_NE(body, nullptr);
  Transform* torso = body->transform().find("Torso");
  Transform* head = body->transform().find("Head");
  ASSERT_TRUE(torso && head);
  // Collapsed to the ground, and still in one piece: the head hangs on at the torso's top.
  EXPECT_LT(torso->position().y, 0.6f);
  EXPECT_LT(distance(head->position(), torso->position()), 0.6f);
  for (CharacterJoint* joint : body->getComponentsInChildren<CharacterJoint>()) EXPECT_TRUE(joint->jointed());
  EXPECT_EQ(body->getComponentsInChildren<CharacterJoint>().size(), 6u);
}

}  // namespace
}  // namespace sv::game
