#pragma once
// Records which build of the game last ran ("VersionCode"), so that a later build can tell
// an update from a fresh install. Sits in a scene that runs at every start of the game.
#include "platform/core/Component.hpp"

namespace sv {
template <class T>
class Describe;
}

namespace sv::game {

class Patches : public Behaviour {
  SV_COMPONENT(Patches, Behaviour)

 public:
  // Designer field: the version code of this build.
  int newVersionCode = 0;
  // The code the previous run stored; 0 on a first run.
  int oldVersionCode = 0;

  // oldVersionCode = stored "VersionCode", 0 when absent.
  void LoadVersionCode();
  // Stores newVersionCode, also over a larger one (a downgrade).
  void SaveVersionCode();
  // Where conversions of stored keys from oldVersionCode to newVersionCode go; there are
  // none yet, and the first frame does not call it. A conversion must run between the load
  // and the save.
  void Patch();

  void start() override;

  static void describe(Describe<Patches>& d);
};

}  // namespace sv::game
