// The shipped hunting level's map, markers, music, claw overlay and help panel, as its
// scene file wires them: a broken reference or a missing template shows here first.
#include <gtest/gtest.h>

#include "game/animals/Enemy2.hpp"
#include "game/animals/EnemyIcon.hpp"
#include "game/animals/LionClaw.hpp"
#include "game/animals/MiniMap.hpp"
#include "game/level/CarcassHint.hpp"
#include "game/level/GameController2.hpp"
#include "game/level/MusicPlayer.hpp"
#include "platform/audio/AudioSource.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/World.hpp"
#include "platform/render/Camera.hpp"
#include "platform/scene/SceneFiles.hpp"
#include "platform/storage/Settings.hpp"
#include "platform/storage/StoredSettings.hpp"
#include "platform/ui/Gui.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Text.hpp"

namespace sv::game {
namespace {

// Each test gets a fresh world with the scene loaded and 1.5 seconds run, so scripts have started
// before anything is read. If the controller is absent, the fatal assertion in SetUp keeps the
// test body from running with a null gc.
class ShippedHunt : public ::testing::Test {
 protected:
  void SetUp() override {
    // Seeded before the load, so that random draws made while the level starts repeat from run to
    // run.
    world.random().setSeed(7);
    // The result is dropped: the call is there to bring the scene file service into this world
    // before a scene is asked for by name.
    world.service<SceneFiles>();
    world.scenes().load("hunt");
    seconds(1.5);
    gc = GameController2::Instance.get();
    ASSERT_NE(gc, nullptr);
  }
  // Steps at 60 frames a second, rounded to whole frames: 1.5 s is 90 steps and 0.1 s is 6.
  void seconds(double s) {
    for (int i = 0; i < static_cast<int>(s * 60.0 + 0.5); ++i) world.step(1.0 / 60.0);
  }
  // Declared before world, so it is built first and destroyed last and also captures what the
  // world logs while it is set up or torn down.
  LogCapture log;
  World world;
  GameController2* gc = nullptr;
};

TEST_F(ShippedHunt, TheGameMusicPlaysFromTheStart) {
  auto* music = gc->getComponent<MusicPlayer>();
  ASSERT_NE(music, nullptr);
  ASSERT_NE(music->gameMusic.get(), nullptr);
  EXPECT_TRUE(music->gameMusic->isPlaying());
  EXPECT_EQ(music->gameMusic->clip->name(), "music_game");
  ASSERT_NE(music->pauseMusic.get(), nullptr);
  EXPECT_FALSE(music->pauseMusic->isPlaying());
  // The statistics clip goes onto the pauseMusic source, while the game music is muted.
  music->PlayLeaderboardMusic(true);
  EXPECT_EQ(music->pauseMusic->clip->name(), "music_stats");
  EXPECT_TRUE(music->gameMusic->mute);
}

TEST_F(ShippedHunt, EveryAnimalHasMarkersAndTheMapFollowsThePlayer) {
  GameObject* herd = world.find("Animals");
  ASSERT_NE(herd, nullptr);
  for (Transform* t : herd->transform().children()) {
    SCOPED_TRACE(t->gameObject().name());
    auto* icon = t->gameObject().getComponent<EnemyIcon>();
    ASSERT_NE(icon, nullptr);
    EXPECT_TRUE(icon->enabled());
    EXPECT_NE(icon->nearMarker(), nullptr);
    EXPECT_NE(icon->farMarker(), nullptr);
  }
  // The map is compared with the on-foot player's transform, so the player leaves the car first
  // and the camera gets 30 frames to follow.
  gc->ExitCar();
  seconds(0.5);
  auto* map = world.findObjectOfType<MiniMap>();
  ASSERT_NE(map, nullptr);
  const Vec3 player = map->playerFpsTransform->position();
  const Vec3 cam = map->miniMapCamera->position();
  EXPECT_NEAR(cam.x, player.x, 0.5f);
  EXPECT_NEAR(cam.z, player.z, 0.5f);
  // Compared exactly, unlike x and z: the camera's height is fixed and does not follow the player.
  EXPECT_EQ(cam.y, 600.f);
  const Camera* view = map->miniMapCamera->gameObject().getComponent<Camera>();
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(view->orthographic);
  // A corner of the screen, drawn over the main view.
  EXPECT_GT(view->rect.x, 0.5f);
  EXPECT_LT(view->rect.width, 0.5f);
  EXPECT_GT(view->depth, Camera::main(world)->depth);
  // Its frame is sized by the screen's height, square on the headless 1280 x 720 screen.
  GameObject* frame = world.find("MapFrame");
  ASSERT_NE(frame, nullptr);
  // 0.4 of the height is 288 pixels; the same 288 pixels are 0.225 of the 1280 wide screen.
  EXPECT_NEAR(frame->transform().localScale().x, 0.4f * 720.f / 1280.f, 1e-5f);
  EXPECT_NEAR(frame->transform().localScale().y, 0.4f, 1e-5f);
}

// The first run's hint: it shows while a carcass waits to be collected and goes for good,
// remembered, with the first one collected.
TEST_F(ShippedHunt, TheCarcassHintShowsUntilTheFirstCarcassIsCollected) {
  gc->ExitCar();
  seconds(0.5);
  GameObject* hintObject = world.find("Canvas/FootControls/CarcassHint");
  ASSERT_NE(hintObject, nullptr);
  auto* hint = hintObject->getComponent<CarcassHint>();
  auto* text = hintObject->getComponent<Text>();
  ASSERT_NE(hint, nullptr);
  ASSERT_NE(text, nullptr);
  // The hint is shown and hidden through its Text component, so hintObject stays valid for the
  // whole test.
  EXPECT_FALSE(text->enabled()) << "nothing to collect yet";
  auto* zebra = world.find("Animals/Zebra1")->getComponent<Enemy2>();
  ASSERT_NE(zebra, nullptr);
  // The damage has to kill in one hit, since the hint waits for a carcass.
  zebra->ApplyDamage(1000, Vec3(0.f));
  seconds(0.5);
  EXPECT_TRUE(text->enabled());
  EXPECT_EQ(text->text, "Walk into the animal to collect it");
  // Called directly, in place of walking the player into the carcass.
  zebra->GetAnimal();
  seconds(0.5);
  EXPECT_FALSE(text->enabled());
  EXPECT_TRUE(hint->learned());
  EXPECT_EQ(storedSettings(world).getInt(CarcassHint::kLearnedKey), 1);
  // A second carcass tells "learned" apart from "nothing to collect", which would hide the text as
  // well.
  world.find("Animals/Zebra2")->getComponent<Enemy2>()->ApplyDamage(1000, Vec3(0.f));
  seconds(0.5);
  EXPECT_FALSE(text->enabled()) << "learned: not shown again";
}

// Each kind calls out when it takes fright, at its own pitch: the small ones higher.
TEST_F(ShippedHunt, AFrightenedAnimalCallsAtItsKindsPitch) {
  auto* rabbit = world.find("Animals/Rabbit1")->getComponent<Enemy2>();
  auto* elephant = world.find("Animals/Elephant1")->getComponent<Enemy2>();
  ASSERT_NE(rabbit, nullptr);
  ASSERT_NE(elephant, nullptr);
  EXPECT_GT(rabbit->alarmPitch, elephant->alarmPitch);
  for (Enemy2* animal : {rabbit, elephant}) {
    SCOPED_TRACE(animal->gameObject().name());
    animal->Shoot();
    // Six frames let the call start, and the check comes while the clip is still playing.
    seconds(0.1);
    auto* call = animal->getComponent<AudioSource>();
    ASSERT_NE(call, nullptr);
    ASSERT_NE(call->clip, nullptr);
    EXPECT_EQ(call->clip->name(), "alarm");
    EXPECT_TRUE(call->isPlaying());
    // The animal's own field must reach the source, not just differ between the kinds.
    EXPECT_FLOAT_EQ(call->pitch(), animal->alarmPitch);
  }
}

TEST_F(ShippedHunt, AStrikeRunsTheClawOverlayAndTheHelpShowsOnFoot) {
  gc->ExitCar();
  seconds(0.1);
  // The help panel is expected as the first GUI call of the frame. An empty list gives null, so
  // the assertion stops the test before the text is read.
  const GuiCall* help = Gui::of(world).calls().empty() ? nullptr : &Gui::of(world).calls()[0];
  ASSERT_NE(help, nullptr);
  EXPECT_NE(help->text.find("  How to play\n"), std::string::npos);
  gc->PlayerDamaged();
  // Strikes without a lion by calling the controller; after 96 frames both claw images and the red
  // one must be on.
  seconds(1.6);
  auto* claw = gc->damagedGui->getComponent<LionClaw>();
  ASSERT_NE(claw, nullptr);
  ASSERT_EQ(claw->image.size(), 2u);
  EXPECT_TRUE(claw->image[0]->activeSelf());
  EXPECT_TRUE(claw->image[1]->activeSelf());
  EXPECT_TRUE(claw->redImage->enabled());
  // The message after << is evaluated only on failure, so front() is not called on an empty list.
  EXPECT_TRUE(log.lines().empty()) << log.texts().front();
}

}  // namespace
}  // namespace sv::game
