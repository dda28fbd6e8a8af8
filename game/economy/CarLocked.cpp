/*
 * Publishes the lock flag and the price as designer fields; it holds no logic.
 */
#include "game/economy/CarLocked.hpp"

#include "platform/core/Register.hpp"

namespace sv::game {

SV_REGISTER_COMPONENT(CarLocked)

void CarLocked::describe(Describe<CarLocked>& d) {
  d.field("carLocked", &CarLocked::carLocked).field("carPrice", &CarLocked::carPrice);
}

}  // namespace sv::game
