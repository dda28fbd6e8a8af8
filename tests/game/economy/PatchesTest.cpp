// The record of the build that last ran.
#include <gtest/gtest.h>

#include <array>
#include <optional>

#include "game/economy/Patches.hpp"
#include "game/economy/SettingKeys.hpp"
#include "platform/core/World.hpp"
#include "platform/storage/StoredSettings.hpp"

namespace sv::game {
namespace {

// Runs one frame of a fresh world whose stored build number is absent, equal or higher, and checks
// that the component keeps the old number and stores its own 7. An absent number is remembered as
// 0, and a stored 9 is overwritten too.
TEST(Patches, TheFirstFrameRecordsThisBuildAndRemembersThePreviousOne) {
  struct Case {
    const char* what;
    std::optional<int> stored;
    int expectedOld;
  };
  for (Case c :
       std::array<Case, 3>{{{"first run", std::nullopt, 0}, {"the same build", 7, 7}, {"a downgrade", 9, 9}}}) {
    SCOPED_TRACE(c.what);
    World world;
    if (c.stored) storedSettings(world).setInt(keys::versionCode, *c.stored);
    auto* patches = world.createObject("Splash")->addComponent<Patches>();
    // Set before the step, because the first frame does the comparing and storing.
    patches->newVersionCode = 7;
    EXPECT_EQ(storedSettings(world).hasKey(keys::versionCode), c.stored.has_value())
        << "nothing before the first frame";
    world.step(1.0 / 60.0);
    EXPECT_EQ(patches->oldVersionCode, c.expectedOld);
    EXPECT_EQ(storedSettings(world).getInt(keys::versionCode, -1), 7);
  }
}

}  // namespace
}  // namespace sv::game
