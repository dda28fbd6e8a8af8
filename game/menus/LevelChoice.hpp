#pragma once
// The menu's choice of level: pages through `titles` (one per level, in the order of the
// preview scene's list) and stores the choice as "playerLevel", which the preview scene
// loads. Adding a level to the game is its scene name in the preview's list and its title
// here.
#include <string>
#include <vector>

#include "platform/core/Component.hpp"
#include "platform/core/Object.hpp"

namespace sv {
class Text;
template <class T>
class Describe;
}  // namespace sv

namespace sv::game {

class LevelChoice : public Behaviour {
  SV_COMPONENT(LevelChoice, Behaviour)

 public:
  // Designer fields.
  std::vector<std::string> titles;
  Ref<Text> label;  // shows the chosen title
  // State: the chosen index.
  int current = 0;

  void OnBtnNextLevel();
  void OnBtnPreviousLevel();
  // Chooses a level by its index in the list (out of range: ignored).
  void ChooseLevel(int index);

  void start() override;

  static void describe(Describe<LevelChoice>& d);

 private:
  void show();
};

}  // namespace sv::game
