#pragma once
// The course's feedback, on the level's "Main Camera": each reported gate plays the camera's
// sound, shows a random word of praise and the running count ("3 of 12") on the two 3D
// texts under "MAIN" ("Award" and "chepointCounter"), and fades them. The total is the
// number of children of "CheckPoints" on the first frame.
#include <array>
#include <string>

#include "platform/core/Component.hpp"

namespace sv {
class TextMesh;
template <class T>
class Describe;
}  // namespace sv

namespace sv::game {

class soundPlayer : public Behaviour {
  SV_COMPONENT(soundPlayer, Behaviour)

 public:
  // The gate's name does not change the feedback.
  void GotCheckPoint(const std::string& checkPointName);
  void IsVisible(bool visible);
  void ShowGUI() { IsVisible(true); }
  void HideGUI() { IsVisible(false); }

  int pickedUp() const { return cpPickedUp; }
  int amount() const { return cpAmount; }
  static const std::array<const char*, 11>& praise();

  void start() override;

  static void describe(Describe<soundPlayer>& d);

 private:
  Ref<TextMesh> count;
  Ref<TextMesh> award;
  int cpAmount = 0;
  int cpPickedUp = 0;
};

}  // namespace sv::game
