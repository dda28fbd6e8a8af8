#pragma once
// Hides parts of the HUD beneath a panel or the scope. With `whileScoped` off it covers while
// its own object is shown (the statistics and game-over panels); with it on, while any gun
// looks through its scope, so nothing is drawn over the scope's black surround. Covering
// disables the enabled behaviours under the `hide` objects (texts, images, screen textures,
// the help panel, the mini-map's camera) and uncovering enables exactly those again, so what
// the level itself switched on or off meanwhile keeps its state.
#include <vector>

#include "platform/core/Component.hpp"

namespace sv {
class Gun;
template <class T>
class Describe;
}  // namespace sv

namespace sv::game {

class HowTo;

class HudCover : public Behaviour {
  SV_COMPONENT(HudCover, Behaviour)

 public:
  // Designer fields.
  std::vector<Ref<GameObject>> hide;
  bool whileScoped = false;

  bool covering() const { return covering_; }

  void onEnable() override;
  void onDisable() override;
  void update() override;

  static void describe(Describe<HudCover>& d);

 private:
  void cover();
  void uncover();
  bool anyScoped();

  bool covering_ = false;
  std::vector<Ref<Behaviour>> disabled_;
  std::vector<Ref<HowTo>> hiddenHelp_;
  std::vector<Ref<Gun>> guns_;
  int gunScan_ = 0;
};

}  // namespace sv::game
