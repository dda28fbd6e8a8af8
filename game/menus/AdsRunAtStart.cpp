#include "game/menus/AdsRunAtStart.hpp"

#include "platform/core/Register.hpp"

namespace sv::game {

SV_REGISTER_COMPONENT(AdsRunAtStart)

void AdsRunAtStart::describe(Describe<AdsRunAtStart>&) {}

}  // namespace sv::game
