// The local games service: sign-in answered at a later frame, screens, best scores and
// achievements kept for a signed-in player, and the record that carries them across runs.
#include "platform/services/GamesService.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Log.hpp"
#include "platform/core/World.hpp"
#include "platform/services/Services.hpp"

namespace sv {
namespace {

namespace fs = std::filesystem;

constexpr const char* board = "best_hunters";

class GamesServiceTest : public testing::Test {
 protected:
  void frames(int n) {
    for (int i = 0; i < n; ++i) world.step(1.0 / 60.0);
  }
  void signIn() {
    games.signIn();
    frames(1);
    ASSERT_TRUE(games.signedIn());
  }
  World world;
  GamesService& games = world.service<Services>().games();
};

TEST_F(GamesServiceTest, SignInAnswersThroughItsCallbackAtALaterFrame) {
  std::vector<bool> answers;
  EXPECT_FALSE(games.signedIn());
  games.signIn([&](bool ok) { answers.push_back(ok); });
  EXPECT_TRUE(games.signingIn());
  EXPECT_FALSE(games.signedIn());
  EXPECT_TRUE(answers.empty());
  frames(1);
  EXPECT_EQ(answers, std::vector<bool>{true});
  EXPECT_TRUE(games.signedIn());
  EXPECT_FALSE(games.signingIn());
  // Asking again while signed in is answered yes without a second sign-in.
  games.signIn([&](bool ok) { answers.push_back(ok); });
  frames(1);
  EXPECT_EQ(answers, (std::vector<bool>{true, true}));
  games.signOut();
  EXPECT_FALSE(games.signedIn());
}

TEST_F(GamesServiceTest, AFailedOrSlowSignInIsReportedWhenItAnswers) {
  std::vector<bool> answers;
  games.setSignInOutcome(false, 3);
  games.signIn([&](bool ok) { answers.push_back(ok); });
  frames(2);
  EXPECT_TRUE(answers.empty());
  EXPECT_TRUE(games.signingIn());
  frames(1);
  EXPECT_EQ(answers, std::vector<bool>{false});
  EXPECT_FALSE(games.signedIn());
  // A callback that asks again is answered in a later frame, not inside the first answer.
  games.setSignInOutcome(true);
  games.signIn([&](bool) { games.signIn([&](bool ok) { answers.push_back(ok); }); });
  frames(1);
  EXPECT_EQ(answers.size(), 1u);
  frames(1);
  EXPECT_EQ(answers, (std::vector<bool>{false, true}));
  // Signing out before a sign-in answers turns it down.
  games.signOut();
  games.signIn([&](bool ok) { answers.push_back(ok); });
  games.signOut();
  frames(1);
  EXPECT_EQ(answers, (std::vector<bool>{false, true, false}));
  EXPECT_FALSE(games.signedIn());
}

TEST_F(GamesServiceTest, ScoresCountOnlyWhileSignedInAndKeepTheBest) {
  EXPECT_FALSE(games.reportScore(board, 50));
  EXPECT_FALSE(games.bestScore(board));
  signIn();
  EXPECT_TRUE(games.reportScore(board, 50));
  EXPECT_TRUE(games.reportScore(board, 30));
  EXPECT_EQ(games.bestScore(board), 50);
  EXPECT_TRUE(games.reportScore(board, 120));
  EXPECT_EQ(games.bestScore(board), 120);
  EXPECT_FALSE(games.bestScore("other"));
}

TEST_F(GamesServiceTest, LoadedScoresArriveAtTheNextFrame) {
  signIn();
  games.reportScore(board, 70);
  std::optional<std::vector<Score>> loaded, empty, signedOut;
  games.loadScores(board, [&](const std::vector<Score>& s) { loaded = s; });
  games.loadScores("never_reported", [&](const std::vector<Score>& s) { empty = s; });
  EXPECT_FALSE(loaded);
  frames(1);
  ASSERT_TRUE(loaded);
  ASSERT_EQ(loaded->size(), 1u);
  EXPECT_EQ((*loaded)[0].value, 70);
  EXPECT_EQ((*loaded)[0].rank, 1);
  EXPECT_EQ((*loaded)[0].player, GamesService::localPlayer);
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->empty());

  games.loadScores(board, [&](const std::vector<Score>& s) { signedOut = s; });
  games.signOut();
  frames(1);
  ASSERT_TRUE(signedOut);
  EXPECT_TRUE(signedOut->empty());
}

TEST_F(GamesServiceTest, ScreensShowUntilClosed) {
  LogCapture log;
  EXPECT_EQ(games.screen(), GamesService::Screen::None);
  games.showAchievements();
  EXPECT_EQ(games.screen(), GamesService::Screen::Achievements);
  games.showLeaderboards();
  EXPECT_EQ(games.screen(), GamesService::Screen::Leaderboards);
  games.showLeaderboard(board);
  EXPECT_EQ(games.screen(), GamesService::Screen::Leaderboard);
  EXPECT_EQ(games.screenBoard(), board);
  EXPECT_EQ(games.screensOpened(), 3);
  games.closeScreen();
  EXPECT_EQ(games.screen(), GamesService::Screen::None);
  EXPECT_TRUE(games.screenBoard().empty());
  EXPECT_EQ(log.count("games service shows the achievements screen"), 1u);
  EXPECT_EQ(log.count("games service shows the leaderboard screen of \"best_hunters\""), 1u);
}

TEST_F(GamesServiceTest, AchievementsUnlockAtTheirGoalAndNeverGoBack) {
  EXPECT_FALSE(games.unlockAchievement("a1"));
  EXPECT_FALSE(games.achievement("a1"));
  signIn();
  EXPECT_TRUE(games.reportProgress("a1", 40.0));
  EXPECT_TRUE(games.reportProgress("a1", 10.0));
  EXPECT_DOUBLE_EQ(games.achievement("a1")->progress, 40.0);
  EXPECT_FALSE(games.achievement("a1")->unlocked);
  EXPECT_TRUE(games.reportProgress("a1", 250.0));
  EXPECT_DOUBLE_EQ(games.achievement("a1")->progress, 100.0);
  EXPECT_TRUE(games.achievement("a1")->unlocked);
  EXPECT_FALSE(games.reportProgress("a1", std::nan("")));

  EXPECT_TRUE(games.incrementAchievement("a2", 2, 5));
  EXPECT_DOUBLE_EQ(games.achievement("a2")->progress, 40.0);
  EXPECT_TRUE(games.incrementAchievement("a2", 4, 5));
  EXPECT_EQ(games.achievement("a2")->steps, 5);
  EXPECT_TRUE(games.achievement("a2")->unlocked);
  EXPECT_FALSE(games.incrementAchievement("a3", -1, 5));
  EXPECT_FALSE(games.incrementAchievement("a3", 1, 0));
  EXPECT_FALSE(games.achievement("a3"));

  EXPECT_TRUE(games.unlockAchievement("a4"));
  EXPECT_TRUE(games.achievement("a4")->unlocked);
}

class GamesRecordTest : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("savanna-games-" + std::to_string(::getpid()) + "-" +
                                        testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    file_ = dir_ / "data" / "savanna" / "games-service.json";
  }
  void TearDown() override { fs::remove_all(dir_); }
  static void signIn(World& world) {
    world.service<Services>().games().signIn();
    world.step(1.0 / 60.0);
  }
  std::string fileText() const {
    std::ifstream in(file_, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  void writeFile(const std::string& text) {
    fs::create_directories(file_.parent_path());
    std::ofstream(file_, std::ios::binary) << text;
  }
  fs::path dir_, file_;
};

TEST_F(GamesRecordTest, BestScoresAndAchievementsSurviveToTheNextRun) {
  {
    World world;
    GamesService& games = world.service<Services>().games();
    ASSERT_TRUE(games.useFile(file_));
    signIn(world);
    games.reportScore(board, 90);
    games.incrementAchievement("a2", 2, 5);
    games.unlockAchievement("a1");
  }
  World world;
  GamesService& games = world.service<Services>().games();
  ASSERT_TRUE(games.useFile(file_));
  // Each run starts signed out; the record is there once the player signs in.
  EXPECT_FALSE(games.signedIn());
  EXPECT_EQ(games.bestScore(board), 90);
  EXPECT_EQ(games.achievement("a2")->steps, 2);
  EXPECT_TRUE(games.achievement("a1")->unlocked);
  signIn(world);
  games.reportScore(board, 40);
  EXPECT_EQ(games.bestScore(board), 90);
  std::optional<std::vector<Score>> loaded;
  games.loadScores(board, [&](const std::vector<Score>& s) { loaded = s; });
  world.step(1.0 / 60.0);
  ASSERT_TRUE(loaded && loaded->size() == 1u);
  EXPECT_EQ((*loaded)[0].value, 90);
  EXPECT_FALSE(fs::exists(fs::path(file_) += ".tmp"));
}

TEST_F(GamesRecordTest, ARecordThatCannotBeReadIsLeftAsItIs) {
  struct Case {
    const char* text;
    const char* says;  // part of the message
  };
  constexpr std::array cases{
      Case{"", "not JSON"},
      Case{"{\"leaderboards\": {\"best_hunters\": 12", "not JSON"},
      Case{"[1, 2]", "expected an object"},
      Case{"{\"leaderboards\": {\"best_hunters\": \"many\"}}", "leaderboards/best_hunters: expected a whole number"},
      Case{"{\"leaderboards\": {\"best_hunters\": 1.5}}", "leaderboards/best_hunters: expected a whole number"},
      Case{"{\"achievements\": {\"a1\": {\"progress\": 130}}}", "achievements/a1/progress: expected a number from 0"},
      Case{"{\"achievements\": {\"a1\": {\"steps\": -2}}}", "achievements/a1/steps"},
      Case{"{\"achievements\": {\"a1\": {\"unlocked\": 1}}}", "achievements/a1/unlocked: expected true or false"},
      Case{"{\"achievements\": {\"a1\": {\"colour\": 1}}}", "achievements/a1: unknown entry \"colour\""},
      Case{"{\"scores\": {}}", "unknown entry \"scores\""},
  };
  for (const Case& c : cases) {
    writeFile(c.text);
    World world;
    GamesService& games = world.service<Services>().games();
    LogCapture log;
    EXPECT_FALSE(games.useFile(file_)) << c.text;
    ASSERT_EQ(log.lines().size(), 1u) << c.text;
    EXPECT_EQ(log.lines()[0].level, LogLevel::Error);
    EXPECT_NE(log.lines()[0].text.find(file_.string()), std::string::npos) << log.lines()[0].text;
    EXPECT_NE(log.lines()[0].text.find(c.says), std::string::npos) << log.lines()[0].text;
    EXPECT_TRUE(games.path().empty());
    // The game goes on in memory and the player's file is not overwritten.
    signIn(world);
    EXPECT_TRUE(games.reportScore(board, 10));
    EXPECT_EQ(fileText(), c.text);
  }
}

TEST_F(GamesRecordTest, AFailedWriteKeepsTheScoreAndTriesAgainLater) {
  World world;
  GamesService& games = world.service<Services>().games();
  ASSERT_TRUE(games.useFile(file_));
  signIn(world);
  // A folder where the temporary file would go.
  fs::create_directories(fs::path(file_) += ".tmp");
  LogCapture log;
  EXPECT_TRUE(games.reportScore(board, 10));
  EXPECT_EQ(games.bestScore(board), 10);
  std::vector<std::string> warnings;
  for (const LogLine& line : log.lines())
    if (line.level >= LogLevel::Warning) warnings.push_back(line.text);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_FALSE(fs::exists(file_));
  fs::remove(fs::path(file_) += ".tmp");
  games.reportScore(board, 20);
  GamesService reread;
  ASSERT_TRUE(reread.useFile(file_));
  EXPECT_EQ(reread.bestScore(board), 20);
}

TEST_F(GamesRecordTest, TheDesktopKeepsTheRecordInTheDataFolder) {
  const char* saved = std::getenv("XDG_DATA_HOME");
  std::optional<std::string> old = saved ? std::optional<std::string>(saved) : std::nullopt;
  setenv("XDG_DATA_HOME", (dir_ / "data").c_str(), 1);
  EXPECT_EQ(GamesService::defaultPath(), file_);
  {
    World world;
    Services& services = world.service<Services>();
    signIn(world);
    services.games().reportScore(board, 5);
    EXPECT_FALSE(fs::exists(file_));  // headless: memory only
    services.setMode(ServiceMode::Desktop);
    EXPECT_EQ(services.games().path(), file_);
    signIn(world);
    services.games().reportScore(board, 7);
    EXPECT_TRUE(fs::exists(file_));
  }
  old ? setenv("XDG_DATA_HOME", old->c_str(), 1) : unsetenv("XDG_DATA_HOME");
}

}  // namespace
}  // namespace sv
