#pragma once
// The face of the local advert provider: while an advert "shows", `panel` is active and
// `countdownText` reads `prefix` followed by the whole seconds left ("Reward in 3"). A close
// control on the panel calls Close(): the advert ends without a reward. Put it on an object
// that stays active (the panel is its child or anywhere else).
#include <string>

#include "platform/core/Component.hpp"
#include "platform/core/Object.hpp"

namespace sv {

class Text;
template <class T>
class Describe;

class RewardedAdPanel : public Behaviour {
  SV_COMPONENT(RewardedAdPanel, Behaviour)

 public:
  // Designer fields.
  Ref<GameObject> panel;
  Ref<Text> countdownText;  // optional
  std::string prefix = "Reward in ";

  // The viewer closes the advert before its end.
  void Close();

  void start() override;
  void update() override;

  static void describe(Describe<RewardedAdPanel>& d);

 private:
  int shownSeconds_ = -1;
};

}  // namespace sv
