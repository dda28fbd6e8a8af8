// Kill statistics: rows from a scene file, the first row of a kind counts, the total goes to
// the leaderboard (never a total of 0), the score line is rewritten on every kill.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "game/animals/Stats.hpp"
#include "game/social/GPGSIds.hpp"
#include "game/social/SocialInstance.hpp"
#include "platform/core/World.hpp"
#include "platform/scene/SceneFiles.hpp"
#include "platform/services/Services.hpp"
#include "platform/ui/Text.hpp"

namespace sv::game {
namespace {

// The statistics panel as a designer lays it out: two lion rows (the second must never
// count), a rabbit row worth 0 points, no elephant row.
constexpr const char* kLevel = R"({"objects": [
  {"name": "Panel", "children": [
    {"name": "LionKills", "components": [{"type": "Text"}]},
    {"name": "LionSum", "components": [{"type": "Text"}]},
    {"name": "OtherLionKills", "components": [{"type": "Text"}]},
    {"name": "RabbitKills", "components": [{"type": "Text"}]},
    {"name": "Total", "components": [{"type": "Text"}]},
    {"name": "ScoreLine", "components": [{"type": "Text", "text": "unset"}]}]},
  {"name": "Stats", "components": [{"type": "Stats",
    "scoreTableTxt": "Panel/Total", "scoreScreenTxt": "Panel/ScoreLine",
    "animalEntity": [
      {"animalType": "lion", "animalScore": 50,
       "animalKillCountTxt": "Panel/LionKills", "animalScoreSumTxt": "Panel/LionSum"},
      {"animalType": "rabbit", "animalScore": 0, "animalKillCountTxt": "Panel/RabbitKills"},
      {"animalType": "lion", "animalScore": 999, "animalKillCountTxt": "Panel/OtherLionKills"}]}]}
]})";

// Each test gets a fresh world built from kLevel through the real scene loader, so the links from
// rows to Text components are tested along with the counting. The world must stay declared before
// games, because that reference is initialised from the world's services.
class KillStatistics : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    auto doc = SceneDocument::parse("stats.json", kLevel, error);
    // A fatal failure in SetUp keeps the test body from running, so the tests can use stats
    // without checking it for null.
    ASSERT_TRUE(doc) << error;
    ASSERT_TRUE(FileScene(*doc).build(world, error)) << error;
    stats = world.findObjectOfType<Stats>();
    ASSERT_NE(stats, nullptr);
  }
  std::string text(const char* path) const { return world.find(path)->getComponent<Text>()->text; }
  // Call this before the kills whose reports matter. The two steps give the component time to
  // start and finish signing in. A failed ASSERT here returns only from this helper, so the
  // calling test would still go on.
  void signedInInstance() {
    world.createObject("Social")->addComponent<SocialInstance>();  // signs in by itself
    world.step(1.0 / 60.0);
    world.step(1.0 / 60.0);
    ASSERT_TRUE(games.signedIn());
  }
  // Empty as long as the board holds no score, which lets a test tell "nothing reported" from "0
  // reported".
  std::optional<std::int64_t> leaderboard() const { return games.bestScore(GPGSIds::leaderboard_best_hunters); }

  World world;
  GamesService& games = world.service<Services>().games();
  Stats* stats = nullptr;
};

TEST_F(KillStatistics, OnlyTheFirstRowOfAKindCountsAndTextsUpdateWithoutAGamesService) {
  // Makes sure that no instance is left over from another test, since Instance is static and
  // outlives a single world.
  ASSERT_EQ(SocialInstance::Instance.get(), nullptr);
  stats->Kill(Animal::lion);
  stats->Kill(Animal::lion);
  // Indexes follow the order in kLevel: 0 is the first lion row, 1 the rabbit, 2 the second lion
  // row. Two kills at 50 points give 100, and a single kill wrongly counted in row 2 would add
  // 999.
  EXPECT_EQ(stats->animalEntity[0].animalKillCount, 2);
  EXPECT_EQ(stats->animalEntity[0].animalScoreSum, 100);
  EXPECT_EQ(stats->animalEntity[2].animalKillCount, 0);
  EXPECT_EQ(stats->animalEntity[2].animalScoreSum, 0);
  EXPECT_EQ(stats->score, 100);
  EXPECT_EQ(text("Panel/LionKills"), "2");
  EXPECT_EQ(text("Panel/LionSum"), "100");
  EXPECT_EQ(text("Panel/OtherLionKills"), "");
  EXPECT_EQ(text("Panel/Total"), "100");
  EXPECT_EQ(text("Panel/ScoreLine"), "Score 100");
}

TEST_F(KillStatistics, KindWithoutARowChangesNoNumberButRewritesTheScoreLine) {
  stats->Kill(Animal::elephant);
  EXPECT_EQ(stats->score, 0);
  EXPECT_EQ(text("Panel/Total"), "");
  // The line starts as "unset" in kLevel, so reading "Score 0" proves that it was written even
  // though no row matched.
  EXPECT_EQ(text("Panel/ScoreLine"), "Score 0");
}

TEST_F(KillStatistics, LeaderboardGetsTheTotalAfterEveryKillButNeverATotalOfZero) {
  signedInInstance();
  // The row matches, so its count still rises to 1; only the report is held back, because the
  // total is still 0.
  stats->Kill(Animal::rabbit);  // 0 points as the first kill: nothing reported
  EXPECT_EQ(stats->animalEntity[1].animalKillCount, 1);
  EXPECT_EQ(text("Panel/RabbitKills"), "1");
  EXPECT_FALSE(leaderboard());
  stats->Kill(Animal::lion);
  EXPECT_EQ(leaderboard(), 50);
  stats->Kill(Animal::lion);
  // The board is read as a best score, so reporting just the 50 points of the last kill would
  // leave it at 50. Only the running total takes it to 100.
  EXPECT_EQ(leaderboard(), 100) << "the total, not the points of the last kill";
}

TEST_F(KillStatistics, TotalSaturatesInsteadOfWrapping) {
  // Room for 10 more points while a lion brings 50, so a plain addition would overflow a signed
  // int, which is undefined behaviour. The total has to stop at INT_MAX instead.
  stats->score = INT_MAX - 10;
  stats->Kill(Animal::lion);
  EXPECT_EQ(stats->score, INT_MAX);
  EXPECT_EQ(text("Panel/ScoreLine"), "Score " + std::to_string(INT_MAX));
}

// Each bad row is placed after a valid fox row, so the message must name index [1]. That shows the
// reported place is the row's real position and not just the start of the list.
TEST(KillStatisticsFile, BadRowFailsWithTheFileThePlaceAndWhatWasWrong) {
  struct Case {
    const char* row;
    const char* says;
  };
  // One case for each way a row can fail: a field that does not exist, a value of the wrong type,
  // and a name outside the known kinds. The expected texts are fragments, so the wording around
  // them may change freely.
  const Case cases[] = {
      {R"({"animalType": "lion", "points": 5})", R"(no field "points")"},
      {R"({"animalType": "lion", "animalScore": "five"})", R"("animalScore": expected a whole number, got "five")"},
      {R"({"animalType": "dragon"})", R"("animalType": expected one of "rabbit")"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    World world;
    std::string error;
    auto doc = SceneDocument::parse("bad.json",
                                    std::string(R"({"objects": [{"name": "Stats", "components": [{"type": "Stats",
                                                   "animalEntity": [{"animalType": "fox"}, )") +
                                        c.row + "]}]}]}",
                                    error);
    // The text is well-formed JSON, so parsing has to succeed; the bad row is found only when the
    // scene is built.
    ASSERT_TRUE(doc) << error;
    EXPECT_FALSE(FileScene(*doc).build(world, error));
    EXPECT_NE(error.find("bad.json"), std::string::npos) << error;
    EXPECT_NE(error.find("[1]"), std::string::npos) << error;
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
    // A failed build must not leave a half-filled Stats component behind in the world.
    EXPECT_EQ(world.findObjectOfType<Stats>(true), nullptr);
  }
}

}  // namespace
}  // namespace sv::game
