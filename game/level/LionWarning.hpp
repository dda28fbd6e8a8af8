#pragma once
// The HUD's warning of a lion the player cannot see: while a charging lion is behind the
// player on foot (outside the forward half-angle `frontAngle`), the cue object is shown and
// its text says from which side it comes; otherwise the cue is hidden.
#include <string>

#include "platform/core/Component.hpp"
#include "platform/core/Object.hpp"

namespace sv {
class Text;
template <class T>
class Describe;
}  // namespace sv

namespace sv::game {

class LionWarning : public Behaviour {
  SV_COMPONENT(LionWarning, Behaviour)

 public:
  // Designer fields.
  Ref<GameObject> cue;      // shown while the warning holds; its Text gets the side
  float frontAngle = 60.f;  // degrees either side of the view that count as in front
  std::string leftText = "<<  LION  ", rightText = "  LION  >>", behindText = "LION BEHIND";

  bool showing() const { return showing_; }

  void start() override;
  void update() override;

  static void describe(Describe<LionWarning>& d);

 private:
  void show(bool on);
  bool showing_ = false;
};

}  // namespace sv::game
