/*
 * A tap composes the developer page's address, with the developer name as the escaped id, and
 * hands it to openLink().
 */
#include "game/menus/PebblefoxLink.hpp"

#include "game/menus/BuildLinks.hpp"
#include "game/menus/StoreLinks.hpp"
#include "platform/core/Register.hpp"

namespace sv::game {

SV_REGISTER_COMPONENT(PebblefoxLink)

void PebblefoxLink::describe(Describe<PebblefoxLink>&) {}

void PebblefoxLink::onTap() { openLink(world(), storeAddress("/store/apps/developer", buildLinks::developerName)); }

}  // namespace sv::game
