/*
 * Pays for money packs and remembers which are gone. awake loads or creates the string, extends it
 * to the list's length and hides the collected packs; GoldFind pays, marks the packs hidden since
 * and stores the result. Characters match packs by position alone, so reordering the list
 * reassigns what is already stored.
 */
#include "game/missions/PrizeMoney.hpp"

#include "game/economy/PlayerMoney.hpp"
#include "game/economy/SettingKeys.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Register.hpp"
#include "platform/render/MeshRenderer.hpp"
#include "platform/storage/StoredSettings.hpp"

namespace sv::game {

SV_REGISTER_COMPONENT(PrizeMoney)

void PrizeMoney::describe(Describe<PrizeMoney>& d) {
  d.field("prizeAmount", &PrizeMoney::prizeAmount)
      .field("money", &PrizeMoney::money)
      .field("pack", &PrizeMoney::pack)
      .state("moneyPack", &PrizeMoney::moneyPack)
      .method("GoldFind", &PrizeMoney::GoldFind);
}

namespace {
MeshRenderer* rendererOf(const Transform& t) { return t.gameObject().getComponent<MeshRenderer>(); }
}  // namespace

std::string PrizeMoney::MoneyPackInit() {
  // Appends without clearing, which is why awake empties the string first; three packs give "111".
  for (std::size_t i = 0; i < pack.size(); ++i) moneyPack += '1';
  return moneyPack;
}

void PrizeMoney::store() { storedSettings(world()).setString(keys::moneyPack, moneyPack); }

void PrizeMoney::awake() {
  Settings& settings = storedSettings(world());
  if (settings.hasKey(keys::moneyPack)) {
    moneyPack = settings.getString(keys::moneyPack);
    // Packs the stored string does not reach yet were added to the level since: present.
    if (moneyPack.size() < pack.size()) {
      // A stored "101" with five packs in the list becomes "10111"; a string longer than the list
      // is kept whole.
      moneyPack.append(pack.size() - moneyPack.size(), '1');
      store();
    }
  } else {
    moneyPack.clear();
    MoneyPackInit();
    store();
  }
  for (std::size_t i = 0; i < pack.size(); ++i) {
    Transform* t = pack[i].get();
    if (!t || moneyPack[i] != '0') continue;
    // The renderer goes off as well as the object, so GoldPack still sees the pack as taken should
    // the object become active again.
    if (MeshRenderer* r = rendererOf(*t)) r->setEnabled(false);
    t->gameObject().setActive(false);
  }
}

void PrizeMoney::GoldFind() {
  if (PlayerMoney* wallet = money.get())
    wallet->AddMoney(prizeAmount, false);
  else
    Log::warning("PrizeMoney: money not set, the pack pays nothing");
  // Payment is per call, while this scan marks every hidden pack. Empty entries and packs without
  // a renderer keep their character.
  for (std::size_t i = 0; i < pack.size() && i < moneyPack.size(); ++i) {
    const Transform* t = pack[i].get();
    if (!t) continue;
    const MeshRenderer* r = rendererOf(*t);
    if (r && !r->enabled() && moneyPack[i] == '1') moneyPack[i] = '0';
  }
  store();
}

}  // namespace sv::game
