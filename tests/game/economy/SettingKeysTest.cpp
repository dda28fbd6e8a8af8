// The spelling of the per-car keys: a changed spelling would lose the player's saved data.
#include <gtest/gtest.h>

#include "game/economy/SettingKeys.hpp"
#include "game/economy/Utilities.hpp"

namespace sv::game {
namespace {

TEST(SettingKeys, PerCarKeysAreSpelledAsStored) {
  struct Case {
    std::string key, expected;
  };
  const Case cases[] = {
      {keys::carOpen(3), "Car3Open"},
      {keys::carOpen(12), "Car12Open"},
      {keys::carColor(0), "CarColor0"},
      {keys::carColor2(4), "CarColor24"},
      {keys::colorState(2, 3), "ColorState_2_3"},
      {keys::lastPlayTime(10, 0), "LastPlayTime_10_0"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.key, c.expected);
  EXPECT_EQ(Utilities::moneyVerifyField, "2sQtVhi5L4");
  EXPECT_EQ(Utilities::playerCarVerifyField, "Uhkqe1jhJi");
}

}  // namespace
}  // namespace sv::game
