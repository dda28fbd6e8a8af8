#include "game/level/HudCover.hpp"

#include "game/level/HowTo.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Register.hpp"
#include "platform/core/World.hpp"
#include "platform/weapons/Gun.hpp"

namespace sv::game {

SV_REGISTER_COMPONENT(HudCover)

void HudCover::describe(Describe<HudCover>& d) {
  d.field("hide", &HudCover::hide).field("whileScoped", &HudCover::whileScoped).state("covering", &HudCover::covering_);
}

void HudCover::onEnable() {
  if (!whileScoped) cover();
}

void HudCover::onDisable() { uncover(); }

void HudCover::update() {
  if (!whileScoped) return;
  const bool scoped = anyScoped();
  if (scoped && !covering_)
    cover();
  else if (!scoped && covering_)
    uncover();
}

// The player's guns come with the player, made when the player first leaves the car: the
// list is looked up again twice a second rather than searched every frame.
bool HudCover::anyScoped() {
  if (--gunScan_ <= 0) {
    gunScan_ = 30;
    guns_.clear();
    for (Gun* g : world().findObjectsOfType<Gun>()) guns_.emplace_back(g);
  }
  for (const Ref<Gun>& g : guns_)
    if (const Gun* gun = g.get(); gun && gun->zoomed() && gun->gameObject().activeInHierarchy()) return true;
  return false;
}

void HudCover::cover() {
  if (covering_) return;
  covering_ = true;
  for (const Ref<GameObject>& h : hide) {
    GameObject* o = h.get();
    if (!o) continue;
    // The help panel is only hidden: it also reads the F key, which must keep working.
    for (HowTo* help : o->getComponentsInChildren<HowTo>(true))
      if (help->panelShown) {
        help->panelShown = false;
        hiddenHelp_.emplace_back(help);
      }
    for (Behaviour* b : o->getComponentsInChildren<Behaviour>(true)) {
      if (b == this || !b->enabled() || dynamic_cast<HowTo*>(b)) continue;
      b->setEnabled(false);
      disabled_.emplace_back(b);
    }
  }
}

void HudCover::uncover() {
  if (!covering_) return;
  covering_ = false;
  for (const Ref<Behaviour>& r : disabled_)
    if (Behaviour* b = r.get()) b->setEnabled(true);
  disabled_.clear();
  for (const Ref<HowTo>& r : hiddenHelp_)
    if (HowTo* help = r.get()) help->panelShown = true;
  hiddenHelp_.clear();
}

}  // namespace sv::game
