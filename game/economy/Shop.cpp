#include "game/economy/Shop.hpp"

#include <string>

#include "game/economy/PlayerMoney.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Register.hpp"

namespace sv::game {

SV_REGISTER_COMPONENT(Shop)

void Shop::describe(Describe<Shop>& d) {
  d.field("shopGui", &Shop::shopGui)
      .state("readyAddMoney", &Shop::readyAddMoney)
      .state("delay", &Shop::delay)
      .method("AddMoney", &Shop::AddMoney)
      .routine("CloseShop", &Shop::CloseShop);
}

void Shop::AddMoney(int _money) {
  if (readyAddMoney) {
    // Dropped on purpose (a store may deliver one grant twice), but a player who paid for
    // a second pack must be able to find where it went.
    Log::warning("Shop: a credit of " + std::to_string(_money) +
                 " coins arrived while the shop was closing and was dropped");
    return;
  }
  readyAddMoney = true;
  if (PlayerMoney* wallet = getComponent<PlayerMoney>())
    wallet->AddMoney(_money, false);
  else
    Log::warning("Shop: no PlayerMoney on " + gameObject().name() + ", a credit of " + std::to_string(_money) +
                 " coins is lost");
  startCoroutine(CloseShop());
}

Routine Shop::CloseShop() {
  co_await wait::seconds(delay);
  readyAddMoney = false;
  if (GameObject* gui = shopGui.get()) gui->setActive(false);
}

}  // namespace sv::game
