#pragma once
// The claw-scratch overlay shown when a lion strikes: every time its object is shown it runs
// a red flash and two scratch pictures, half a second (scaled time) apart. It never hides
// the pictures again: a later run starts from what the last one (or the designer) left.
#include <vector>

#include "platform/core/Component.hpp"
#include "platform/core/Object.hpp"

namespace sv {
class Image;
template <class T>
class Describe;
}  // namespace sv

namespace sv::game {

class LionClaw : public Behaviour {
  SV_COMPONENT(LionClaw, Behaviour)

 public:
  // The red flash: the image on this component's own object, found each time it is shown.
  Ref<Image> redImage;
  // Designer field: the scratch pictures; entries 0 and 1 are used.
  std::vector<Ref<GameObject>> image;

  void onEnable() override;

  static void describe(Describe<LionClaw>& d);

 private:
  Routine ChangeImage();
  void flash(bool on);
  void showPicture(std::size_t i);

  double delay = 0.5;  // seconds of scaled time per step
};

}  // namespace sv::game
