#include "game/level/MenuNavigation.hpp"

#include <vector>

#include "platform/core/Register.hpp"
#include "platform/core/System.hpp"
#include "platform/core/World.hpp"
#include "platform/input/Input.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Graphic.hpp"

namespace sv::game {

SV_REGISTER_COMPONENT(MenuNavigation)

void MenuNavigation::describe(Describe<MenuNavigation>& d) {
  d.field("buttons", &MenuNavigation::buttons)
      .field("selectedColor", &MenuNavigation::selectedColor)
      .state("selected", &MenuNavigation::selected);
}

namespace {
// The menus on screen, in the order they came up: only the last one takes keys (the
// statistics panel over the pause menu), so one key never presses two buttons. Kept by
// the world, so that it goes with the world's objects.
class ShownMenus final : public System {
 public:
  explicit ShownMenus(World&) {}
  // A scene's objects may go without a word to their components.
  void sceneUnloading(World&) override { menus.clear(); }
  std::vector<MenuNavigation*> menus;
};
}  // namespace

void MenuNavigation::onEnable() {
  selected = -1;
  world().service<ShownMenus>().menus.push_back(this);
}

void MenuNavigation::onDisable() {
  choose(-1);
  std::erase(world().service<ShownMenus>().menus, this);
}

void MenuNavigation::onDestroy() { std::erase(world().service<ShownMenus>().menus, this); }

bool MenuNavigation::onTop() const {
  const auto& menus = world().service<ShownMenus>().menus;
  return !menus.empty() && menus.back() == this;
}

bool MenuNavigation::shown(int i) const {
  if (i < 0 || i >= static_cast<int>(buttons.size())) return false;
  const Button* b = buttons[static_cast<std::size_t>(i)].get();
  return b && b->isActiveAndEnabled() && b->interactable;
}

void MenuNavigation::mark(bool on) {
  if (selected < 0 || selected >= static_cast<int>(buttons.size())) return;
  Button* b = buttons[static_cast<std::size_t>(selected)].get();
  Graphic* g = b ? b->graphic() : nullptr;
  if (!g) return;
  if (on) {
    before_ = g->color;
    g->color = selectedColor;
  } else {
    g->color = before_;
  }
}

void MenuNavigation::choose(int i) {
  mark(false);
  selected = i;
  mark(true);
}

// The one place that reads the keys of a menu.
void MenuNavigation::update() {
  const int n = static_cast<int>(buttons.size());
  // A menu whose buttons are hidden (the mission pause menu between pauses) takes no keys,
  // and a chosen button that was hidden gives up its place.
  if (selected >= 0 && !shown(selected)) choose(-1);
  if (!onTop()) return;
  if (selected < 0) {
    for (int i = 0; i < n && selected < 0; ++i)
      if (shown(i)) choose(i);
    if (selected < 0) return;
  }
  const Input& input = world().service<Input>();
  const int step = input.getKeyDown(Key::Down) ? 1 : (input.getKeyDown(Key::Up) ? -1 : 0);
  if (step != 0)
    for (int k = 1; k < n; ++k) {
      const int i = ((selected + step * k) % n + n) % n;
      if (shown(i)) {
        choose(i);
        break;
      }
    }
  if (!(input.getKeyDown(Key::Enter) || input.getKeyDown(Key::Space))) return;
  if (Button* b = buttons[static_cast<std::size_t>(selected)].get()) b->press();
}

}  // namespace sv::game
