// The level's music: the playlist on the game-music source, the pause and statistics music
// on the second source, and the car's engine held while that music plays at the wheel.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/level/MusicPlayer.hpp"
#include "platform/audio/AudioSource.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/World.hpp"
#include "platform/vehicle/CarController.hpp"
#include "tests/game/level/HuntLevel.hpp"

namespace sv::game {
namespace {

// Divides the short playlist evenly: clips of 0.2, 0.3 and 0.1 s last 4, 6 and 2 frames.
constexpr double kFrame = 0.05;

// The tone is generated, so no sound file is needed. The tests compare clip names with the
// "music-test/" prefix included.
AudioClipRef clip(const std::string& name, float seconds) {
  return std::make_shared<const AudioClip>(AudioClip::sine("music-test/" + name, 440.f, seconds, 8000));
}

// The music player as a level carries it: two sources on children of its object.
struct Music {
  // Sources and clips are assigned between beginBuild and endBuild, so the player's script finds
  // them set when it starts. An empty playlist is allowed.
  explicit Music(World& world, std::vector<AudioClipRef> playlist = {}) {
    world.beginBuild();
    GameObject* main = world.createObject("Main");
    game = world.createObject("GameMusic", &main->transform())->addComponent<AudioSource>();
    extra = world.createObject("PauseMusic", &main->transform())->addComponent<AudioSource>();
    // With this off, whatever is heard was started by the MusicPlayer.
    for (AudioSource* s : {game, extra}) s->playOnAwake = false;
    // Only the extra source loops. A looping game source would never stop, and the playlist moves
    // on when a track is seen stopped.
    extra->loop = true;
    player = main->addComponent<MusicPlayer>();
    player->audioClipGame = std::move(playlist);
    player->audioClipPause = clip("pause", 5.f);
    player->audioClipLeaderboard = clip("stats", 5.f);
    player->gameMusic = game;
    player->pauseMusic = extra;
    world.endBuild();
  }
  std::string gameClip() const { return game->clip ? game->clip->name() : ""; }
  std::string extraClip() const { return extra->clip ? extra->clip->name() : ""; }
  AudioSource* game = nullptr;
  AudioSource* extra = nullptr;
  MusicPlayer* player = nullptr;
};

TEST(MusicPlayer, ThePlaylistRepeatsInOrderWithoutAGapAlsoWhileMuted) {
  World world;
  Music music(world, {clip("a", 0.2f), clip("b", 0.3f), clip("c", 0.1f)});
  std::vector<std::string> order;
  std::uint32_t plays = 0;
  for (int i = 0; i < 60; ++i) {
    // Muted after one second, part way through the playlist, to show that the order goes on
    // unheard.
    if (i == 20) music.player->MuteNatureSound(true);
    world.step(kFrame);
    // Every frame ends with a track playing: the next one starts in the very frame in
    // which the last one is first seen stopped.
    ASSERT_TRUE(music.game->isPlaying()) << "frame " << i;
    // A raised play count marks a new start, so a track is noted once however many frames it
    // lasts.
    if (music.game->playCount() != plays) {
      plays = music.game->playCount();
      order.push_back(music.gameClip());
    }
  }
  EXPECT_TRUE(music.game->mute);
  const std::vector<std::string> cycle{"music-test/a", "music-test/b", "music-test/c"};
  // Seven starts are two full rounds and the first track of a third, so the step from the last
  // track back to the first is seen twice.
  ASSERT_GE(order.size(), 7u);
  for (std::size_t i = 0; i < order.size(); ++i) EXPECT_EQ(order[i], cycle[i % 3]) << "track " << i;
}

TEST(MusicPlayer, AnEmptyPlaylistStaysSilent) {
  World world;
  LogCapture log;
  Music music(world);
  for (int i = 0; i < 10; ++i) world.step(kFrame);
  EXPECT_FALSE(music.game->isPlaying());
  EXPECT_EQ(music.player->nextTrack(), 0);
  EXPECT_TRUE(log.lines().empty());
}

TEST(MusicPlayer, TheExtraMusicsShareOneSourceAndMuteTheGameMusic) {
  World world;
  // Ten seconds outlast the test, so the game music found playing at the end was muted meanwhile
  // and not started anew.
  Music music(world, {clip("a", 10.f)});
  world.step(kFrame);
  music.player->PlayPauseMusic(true);
  EXPECT_EQ(music.extraClip(), "music-test/pause");
  EXPECT_TRUE(music.extra->isPlaying());
  EXPECT_TRUE(music.game->mute);
  // The one started last is heard; stopping either stops whichever plays.
  music.player->PlayLeaderboardMusic(true);
  EXPECT_EQ(music.extraClip(), "music-test/stats");
  EXPECT_TRUE(music.extra->isPlaying());
  music.player->PlayPauseMusic(false);
  EXPECT_FALSE(music.extra->isPlaying());
  EXPECT_FALSE(music.game->mute);
  EXPECT_TRUE(music.game->isPlaying());
}

TEST(MusicPlayer, AMissingGameSourceIsReportedOnceAndNothingElseBreaks) {
  World world;
  LogCapture log;
  Music music(world, {clip("a", 0.1f)});
  // Cleared after the build, so the player meets the null source in its updates. Ten frames must
  // still give a single message.
  music.player->gameMusic = nullptr;
  for (int i = 0; i < 10; ++i) world.step(kFrame);
  music.player->PlayPauseMusic(true);
  EXPECT_TRUE(music.extra->isPlaying());
  EXPECT_EQ(log.count("MusicPlayer: gameMusic not set, the level has no music"), 1u);
}

// Runs both musics against a real controller. At the wheel the engine flag drops while the music
// plays and comes back after it; on foot it stays on throughout.
TEST(MusicPlayer, TheCarEngineRestsWhileTheExtraMusicPlaysAtTheWheelOnly) {
  struct Case {
    const char* what;
    bool walking;
    bool engineWhilePlaying;  // expected engine flag with the music on (it ran before)
    bool engineAfter;         // and after it stopped
  };
  const Case cases[] = {
      {"driving", false, false, true},
      {"on foot: the car is left alone", true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::HuntLevel level;
    level.frame();
    // Built into the level's own world, beside the controller whose car is checked.
    Music music(level.world, {clip("a", 10.f)});
    CarController* car = level.controller->playerCar->getComponentInChildren<CarController>(true);
    ASSERT_NE(car, nullptr);
    car->setEngineRunning(true);
    if (c.walking) {
      level.controller->ExitCar();
      // Switched on again after leaving, so the expected flag does not depend on what ExitCar does
      // to the engine.
      car->setEngineRunning(true);
    }
    // Both rounds use the same car, so the second relies on the first having given the engine
    // back.
    for (bool statistics : {false, true}) {
      if (statistics)
        music.player->PlayLeaderboardMusic(true);
      else
        music.player->PlayPauseMusic(true);
      EXPECT_EQ(car->engineRunning(), c.engineWhilePlaying);
      if (statistics)
        music.player->PlayLeaderboardMusic(false);
      else
        music.player->PlayPauseMusic(false);
      EXPECT_EQ(car->engineRunning(), c.engineAfter);
    }
  }
}

TEST(MusicPlayer, WithoutAHuntingControllerOnlyTheMusicChanges) {
  World world;
  LogCapture log;
  // The instance is static and shared by the tests of this program, so this makes sure that no
  // controller is left from an earlier level.
  ASSERT_EQ(GameController2::Instance.get(), nullptr);
  Music music(world, {clip("a", 10.f)});
  music.player->PlayLeaderboardMusic(true);
  EXPECT_TRUE(music.extra->isPlaying());
  music.player->PlayLeaderboardMusic(false);
  EXPECT_FALSE(music.extra->isPlaying());
  EXPECT_TRUE(log.lines().empty());
}

}  // namespace
}  // namespace sv::game
