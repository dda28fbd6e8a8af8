/*
 * Looks the games service up in the world on each call, so derived classes store no pointer.
 */
#include "game/social/SocialBehaviour.hpp"

#include "platform/core/Register.hpp"
#include "platform/core/World.hpp"
#include "platform/services/Services.hpp"

namespace sv::game {

SV_REGISTER_COMPONENT(SocialBehaviour)

GamesService& SocialBehaviour::games() const { return world().service<Services>().games(); }

}  // namespace sv::game
