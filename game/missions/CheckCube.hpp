#pragma once
// A spinning pickup cube of the two-lap run. The player's rigid body (tag "Player")
// touching it clicks, hides it, tells the parent "CheckpointTriggered", and switches it off
// once the click has played. Enabled again (the second lap), it shows and can be taken again.
#include <string>

#include "platform/core/Component.hpp"

namespace sv {
template <class T>
class Describe;
}

namespace sv::game {

class CheckCube : public Behaviour {
  SV_COMPONENT(CheckCube, Behaviour)

 public:
  float rotateSpeed = 50.f;  // designer: degrees per second about its own up axis; <= 0 stands still

  void Rotate();
  void Deactivate();

  void start() override;
  void update() override;
  void onEnable() override;
  void onTriggerEnter(Collider& other) override;

  static void describe(Describe<CheckCube>& d);

 private:
  std::string clickSound = "click_word";
};

}  // namespace sv::game
