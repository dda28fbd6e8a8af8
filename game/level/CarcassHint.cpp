#include "game/level/CarcassHint.hpp"

#include "game/animals/Enemy2.hpp"
#include "platform/core/Register.hpp"
#include "platform/core/World.hpp"
#include "platform/storage/Settings.hpp"
#include "platform/storage/StoredSettings.hpp"
#include "platform/ui/Text.hpp"

namespace sv::game {

SV_REGISTER_COMPONENT(CarcassHint)

void CarcassHint::describe(Describe<CarcassHint>& d) { d.state("learned", &CarcassHint::learned_); }

void CarcassHint::show(bool on) {
  if (Text* t = text_.get(); t && t->enabled() != on) t->setEnabled(on);
}

void CarcassHint::start() {
  text_ = getComponent<Text>();
  learned_ = storedSettings(world()).getInt(kLearnedKey, 0) != 0;
  // The level's animals are made with it and never destroyed: a respawn brings the same one back.
  for (Enemy2* e : world().findObjectsOfType<Enemy2>(true)) animals_.emplace_back(e);
  show(false);
}

void CarcassHint::update() {
  if (learned_ || --countdown_ > 0) return;
  countdown_ = 10;
  bool carcass = false;
  for (const Ref<Enemy2>& r : animals_) {
    const Enemy2* e = r.get();
    if (!e) continue;
    // A collected carcass is hidden until its animal comes back.
    const bool lying = e->hp <= 0 && e->gameObject().activeSelf();
    if (e->collected() || (e->hp <= 0 && !lying)) {
      learned_ = true;
      storedSettings(world()).setInt(kLearnedKey, 1);
      show(false);
      return;
    }
    if (lying) carcass = true;
  }
  show(carcass);
}

}  // namespace sv::game
