#pragma once
// Keyboard and game-controller use of an on-screen menu (the pause, statistics, game-over
// and time-out panels): Up and Down (the arrows, the pad's cross) choose among the menu's
// buttons that are shown, Enter or Space (the pad's A) presses the chosen one, which is
// drawn in `selectedColor`. Of two menus on screen the one shown last takes the keys. Touch
// and mouse press the buttons as they always do.
#include <vector>

#include "platform/core/Component.hpp"
#include "platform/math/Color.hpp"

namespace sv {
class Button;
template <class T>
class Describe;
}  // namespace sv

namespace sv::game {

class MenuNavigation : public Behaviour {
  SV_COMPONENT(MenuNavigation, Behaviour)

 public:
  // Designer fields.
  std::vector<Ref<Button>> buttons;  // top to bottom
  Color selectedColor{0.95f, 0.75f, 0.2f, 0.9f};

  int chosen() const { return selected; }

  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;
  void update() override;

  static void describe(Describe<MenuNavigation>& d);

 private:
  bool shown(int i) const;
  bool onTop() const;
  void choose(int i);
  void mark(bool on);

  int selected = -1;
  Color before_{};
};

}  // namespace sv::game
