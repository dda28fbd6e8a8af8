/*
 * Reads the version code left by the previous run, then replaces it with the code of this build.
 */
#include "game/economy/Patches.hpp"

#include "game/economy/SettingKeys.hpp"
#include "platform/core/Register.hpp"
#include "platform/storage/StoredSettings.hpp"

namespace sv::game {

SV_REGISTER_COMPONENT(Patches)

void Patches::describe(Describe<Patches>& d) {
  d.field("newVersionCode", &Patches::newVersionCode)
      .state("oldVersionCode", &Patches::oldVersionCode)
      .method("LoadVersionCode", &Patches::LoadVersionCode)
      .method("SaveVersionCode", &Patches::SaveVersionCode)
      .method("Patch", &Patches::Patch);
}

// The load must come first: once the save has run, the stored code is the new one and the previous
// one can no longer be read.
void Patches::start() {
  LoadVersionCode();
  SaveVersionCode();
}

void Patches::LoadVersionCode() { oldVersionCode = storedSettings(world()).getInt(keys::versionCode, 0); }

void Patches::SaveVersionCode() { storedSettings(world()).setInt(keys::versionCode, newVersionCode); }

void Patches::Patch() {}

}  // namespace sv::game
